// The lens stain node: frame counting, the library on an init thread, the analysis after the
// hand-on, the verdict and its release.
#include "APSLSDNode.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>
#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

// Runs a stain detection library on preview frames until it reaches a verdict for the current
// camera. tryProcess counts the first frames, then starts a thread where lsdInit loads the library
// and sets its limits. Once m_init is set, doProcess analyses frames and adds up the dirty ones.
// Reaching either limit sets m_bypass, which makes getEnable refuse further frames, and doProcess
// then calls doUninit to release the library. A change of physical camera in getEnable clears the
// counters and m_bypass, so the cycle can start again. m_lock guards the counters, while m_init
// and m_bypass are atomics shared between the threads.
constexpr const char* kFile = "APSLSDNode.cpp";
constexpr const char* kLibrary = "/odm/lib64/libarcsoft_lensstaindetection.so";

// ARC_LSD_Process fills this through a void pointer, so the order and size of the two fields must
// match what the library writes.
struct LSDResult {
    int32_t isDirty = 0;
    float confidence = 0.0f;
};


// Translates a buffer format into the library's own code, for example 35 becomes 0x801. Zero means
// unsupported, and doProcess then sets m_bypass instead of trying later frames.
uint32_t lsdFormat(uint32_t format) {
    switch (format) {
        case 17: return 0x802;
        case 35: return 0x801;
        case 54:
        case 0x7FA30C0A: return 0xF01;
        default: return 0;
    }
}


}  // namespace

APSLSDNode* APSLSDNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<APSLSDNode>(info, kFile, __LINE__, [](APSLSDNode* node, DIZNodeCreateInfo* record) {
        DIZ_LOGI(ALGO_LSD, "create LSD node successed ");
        return node->init(record);
    });
}

APSLSDNode::~APSLSDNode() {
    // A node released without uninit still ends its init thread, its engine and its library.
    if (m_initThread.joinable()) m_initThread.join();
    // A non-null engine implies that ARC_LSD_Uninit is bound, because lsdInit creates the engine
    // only after doLoadLib has found every symbol. The engine goes before the library that
    // implements it.
    if (m_pLSDOps != nullptr) {
        if (m_pLSDOps->engine != nullptr) m_pLSDOps->ARC_LSD_Uninit(&m_pLSDOps->engine);
        if (m_pLSDOps->libHandle != nullptr) dizfs::dlclose(m_pLSDOps->libHandle);
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_pLSDOps, kFile, __LINE__));
        delete m_pLSDOps;
    }
}

int APSLSDNode::doInit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_LSD, "input param is NULL");
        return -22;
    }
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.lsd.priority", &data, &count, "");
    if (data != nullptr && count > 0) {
        int32_t priority = 0;
        std::memcpy(&priority, data, sizeof(priority));
        DIZCmdThread::setPriority(priority);
        DIZ_LOGI(ALGO_LSD, "lsd thread priority: %d", priority);
    }
    // The interval scales the frame limits in tryProcess and doProcess, so it has to be known
    // before either of them runs.
    m_frameSkip = frameInterval(frame);
    m_physicCameraId = frame->physicCameraId;
    return 0;
}

// Returns true when doProcess may run. Until the library is ready, each call only counts a frame,
// and the one that reaches the limit starts the init thread.
bool APSLSDNode::tryProcess(AlgoPreviewProcessData*) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_init.load(std::memory_order_acquire)) {
            ++m_num;
            // The wait is 60 divided by the frame interval, so 30 calls at an interval of 2. A
            // finished thread stays joinable until doUninit joins it, so a failed load is not
            // tried again on every following frame.
            if (m_num >= divide(60, m_frameSkip) && !m_initThread.joinable())
                m_initThread = std::thread([this] { initThread(this); });
        }
    }
    return m_init.load(std::memory_order_acquire) && !m_bypass.load();
}

// Decides whether the node takes part in this frame, and is also where a camera switch is noticed.
// The reset comes before the final test, so a verdict on the previous camera does not block the
// new one.
bool APSLSDNode::getEnable(AlgoPreviewProcessData* frame) {
    bool lsd = true;
    bool longExposure = false;
    if (frame != nullptr) {
        lsd = param<bool>(frame, "lsd_enable", true);
        longExposure = param<bool>(frame, "long_exposure_capture_enable", false);
        if (frame->physicCameraId != m_physicCameraId) {
            DIZ_LOGI(ALGO_LSD, "physicCameraId: %d not equal to m_physicCameraId: %d, reset m_num and m_bypass",
                     frame->physicCameraId, m_physicCameraId);
            m_physicCameraId = frame->physicCameraId;
            std::lock_guard<std::mutex> lock(m_lock);
            // Before m_init is set this restarts the wait in tryProcess; afterwards it restarts
            // the count of analysed frames.
            m_num = 0;
            // Reset per run: kept, one camera's dirt would be reported for every later camera.
            m_dirtyTimes = 0;
            m_bypass.store(false);
            setEnable(true);
        }
    }
    if (longExposure || !lsd || !DIZAlgoNode::getEnable(frame)) return false;
    return !m_bypass.load();
}

// The result of lsdInit is dropped here. Other threads learn of a failure only because m_init
// stays false, or because m_bypass is set.
void* APSLSDNode::initThread(void* node) {
    AutoMemCalculator memory("lsdNode");
    static_cast<APSLSDNode*>(node)->lsdInit();
    return nullptr;
}

// Runs on the init thread: loads the library, creates the engine, reads the limits and publishes
// everything through m_init. A load failure leaves m_bypass alone, while an engine or limit
// failure sets it and keeps the node off until the camera changes.
int APSLSDNode::lsdInit() {
    DIZTraceScope trace("DIZ LSD doInit");
    DIZ_LOGI(ALGO_LSD, "LSDInit E");
    if (m_pLSDOps == nullptr) {
        m_pLSDOps = new (std::nothrow) LSDOps();
        if (m_pLSDOps != nullptr)
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(m_pLSDOps, sizeof(LSDOps), kFile, __LINE__));
    }
    const int loaded = doLoadLib();
    if (loaded != 0) {
        DIZ_LOGE(ALGO_LSD, "load lsd lib failed, result: %d", loaded);
        return loaded;
    }
    // doLoadLib returns 0 only when m_pLSDOps is non-null, which covers a failed allocation above.
    LSDOps& ops = *m_pLSDOps;
    const void* record = ops.ARC_LSD_GetVersion();
    const char* version = nullptr;
    // The text pointer is read from behind four pointer-sized slots, which is byte 32 in a 64-bit
    // process.
    if (record != nullptr) std::memcpy(&version, static_cast<const uint8_t*>(record) + 4 * sizeof(void*), sizeof(version));
    if (version != nullptr) {
        // At most 63 characters: nothing says the library's text ends within its record.
        DIZ_LOGI(ALGO_LSD, "LSD library version: %.*s", 63, version);
    } else {
        DIZ_LOGE(ALGO_LSD, "LSD library version is null");
    }
    long rc = ops.ARC_LSD_Init(&ops.engine);
    if (rc != 0) {
        // An engine the library handed back anyway stays for doUninit to release.
        DIZ_LOGE(ALGO_LSD, "ARC_LSD_Init error, rc: %ld", rc);
        m_bypass.store(true);
        return -22;
    }
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.lsd", &data, &count, "");
    // Exactly four floats are accepted, in the order frame number, confidence, dirty threshold,
    // frame threshold. With any other count the members keep their values, initially 5, 0.8, 10
    // and 60.
    if (data != nullptr && count == 4) {
        const float* v = static_cast<const float*>(data);
        m_frameNum = v[0];
        m_confidence = v[1];
        m_dirtyThreshold = v[2];
        m_frameThreshold = v[3];
        DIZ_LOGI(ALGO_LSD, "set frame num: %d, confidence: %f, dirtyThreshold: %d, frameThreshold: %d", int(m_frameNum),
                 m_confidence, int(m_dirtyThreshold), int(m_frameThreshold));
    } else {
        DIZ_LOGW(ALGO_LSD, "get %s failed", "com.tavro.diz.params.lsd");
    }
    // Outputs of its own: a host that keeps them on a miss would hand back the limits above.
    const void* ignore = nullptr;
    size_t ignoreCount = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.lsd.af.ignore", &ignore, &ignoreCount, "");
    if (ignore != nullptr && ignoreCount > 0) {
        int32_t v = 0;
        std::memcpy(&v, ignore, sizeof(v));
        m_afIgnore = v != 0;
        DIZ_LOGI(ALGO_LSD, "lsd.af.ignore : %d", m_afIgnore);
    } else {
        DIZ_LOGW(ALGO_LSD, "get %s failed", "com.tavro.diz.params.lsd.af.ignore");
    }
    rc = ops.ARC_LSD_SetLimitationIn(ops.engine, int(m_frameNum), m_confidence);
    if (rc != 0) {
        DIZ_LOGE(ALGO_LSD, "SetLimitationIn error, rc: %ld", rc);
        m_bypass.store(true);
        return -22;
    }
    {
        // m_num changes its meaning here: so far it counted frames waited for, from now on it
        // counts frames analysed.
        std::lock_guard<std::mutex> lock(m_lock);
        m_num = 0;
    }
    // This comes last. The release store pairs with the acquire loads in tryProcess and doProcess,
    // so a thread that sees true also sees the engine and the limits written above.
    m_init.store(true, std::memory_order_release);
    DIZ_LOGI(ALGO_LSD, "LSD doInit X");
    return 0;
}

int APSLSDNode::doLoadLib() {
    DIZ_LOGI(ALGO_LSD, "load LSD lib E");
    if (m_pLSDOps == nullptr) {
        DIZ_LOGE(ALGO_LSD, "lsd doLoadLib error");
        return -22;
    }
    LSDOps& ops = *m_pLSDOps;
    // Clears any older error, so that the text logged below belongs to this dlopen.
    dlerror();
    ops.libHandle = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (ops.libHandle == nullptr) {
        const char* e = dlerror();
        DIZ_LOGE(ALGO_LSD, "dlopen %s failed!!! dlerror:%s", kLibrary, e != nullptr ? e : "");
        return -22;
    }
    const char* missing = nullptr;
    // After the first missing symbol the remaining calls do nothing, so the log names the symbol
    // that failed first.
    auto bind = [&](const char* name, auto& fn) {
        if (missing != nullptr) return;
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(ops.libHandle, name));
        if (fn == nullptr) missing = name;
    };
    bind("ARC_LSD_Init", ops.ARC_LSD_Init);
    bind("ARC_LSD_Uninit", ops.ARC_LSD_Uninit);
    bind("ARC_LSD_Process", ops.ARC_LSD_Process);
    bind("ARC_LSD_SetLimitationIn", ops.ARC_LSD_SetLimitationIn);
    bind("ARC_LSD_GetVersion", ops.ARC_LSD_GetVersion);
    if (missing != nullptr) {
        DIZ_LOGE(ALGO_LSD, "loadlibrary: find %s error", missing);
        dizfs::dlclose(ops.libHandle);
        // Without this, doUninit or the destructor would close the same handle a second time.
        ops.libHandle = nullptr;
        return -22;
    }
    DIZ_LOGI(ALGO_LSD, "load LSD lib X");
    return 0;
}

// Analyses one frame and updates the verdict. A non-zero return from the library adds nothing to
// the counters, so a failed frame counts neither as clean nor as dirty.
int APSLSDNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_LSD, "LSD doProcess E");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_LSD, "input param is NULL");
        return -22;
    }
    if (m_pLSDOps == nullptr) {
        DIZ_LOGE(ALGO_LSD, "m_pLSDOps is NULL");
        return -22;
    }
    if (!m_init.load(std::memory_order_acquire)) {
        DIZ_LOGE(ALGO_LSD, "m_init is false");
        return -22;
    }
    DIZTraceScope trace("DIZ LSD doProcess");
    if (frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_LSD, "input images is empty!");
        return -22;
    }
    // The frame goes on first, so the preview does not wait for the analysis. Errors returned
    // below this point concern the analysis only; the delivery has already been made.
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    const std::vector<image_info_t>& images =
        !frame->outputImages.empty() && frame->outputImages[0].imageBuffer != nullptr ? frame->outputImages
                                                                                      : frame->inputImages;
    if (images.size() >= 3) {
        DIZ_LOGE(ALGO_LSD, "input images number %lu exceed 2!", static_cast<unsigned long>(images.size()));
        return -22;
    }
    NodeBufferLock first(images[0].imageBuffer, 51);
    NodeBufferLock second(images.size() > 1 ? images[1].imageBuffer : nullptr, 51);
    m_front = frame->cameraId != 0 ? 1 : 0;
    // With two images, the one whose role equals m_front is wanted. For cameraId 1, m_front is 1,
    // so a first image with role 0 selects index 1. A single image is taken whatever its role.
    const size_t sel = images.size() == 2 && uint32_t(images[0].role) != m_front ? 1 : 0;
    NodeBufferLock& chosen = sel == 0 ? first : second;
    // Only the chosen image has to be locked; a failed lock on the other one does not stop the
    // analysis.
    if (!chosen.ok()) {
        DIZ_LOGE(ALGO_LSD, "lock of image %zu failed: frame %d not analysed", sel, frame->frameNumber);
        return -22;
    }
    DizBufferPlanes& p = chosen.planes();
    // Starting from a fresh record keeps plane pointers of an earlier frame out of the slots this
    // frame does not fill.
    stImage = LSDOffscreen{};
    stImage.format = lsdFormat(p.format);
    if (stImage.format == 0) {
        DIZ_LOGE(ALGO_LSD, "buffer format (0x%x) is not supported!", p.format);
        m_bypass.store(true);
        return -22;
    }
    stImage.width = int32_t(p.width);
    stImage.height = int32_t(p.height);
    for (uint32_t i = 0; i < p.planeCount && i < 4; ++i) {
        stImage.planes[i] = static_cast<uint8_t*>(p.planes[i].data);
        stImage.pitches[i] = int32_t(p.planes[i].rowStride);
        DIZ_LOGD(ALGO_LSD, "stImage.ppu8Plane[%d] : %p", int(i), static_cast<void*>(stImage.planes[i]));
    }
    LSDResult result;
    const long rc = m_pLSDOps->ARC_LSD_Process(m_pLSDOps->engine, &stImage, &result);
    if (rc != 0) {
        DIZ_LOGE(ALGO_LSD, "ARC_LSD_Process error, rc: %ld", rc);
        return -22;
    }
    uint32_t& word = reinterpret_cast<uint32_t&>(frame->processDataResult.previewResult.state);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_num;
        if (result.isDirty == 1) ++m_dirtyTimes;
        word = 0;
        // Both limits are given in frames and scaled by the interval. The defaults 10 and 60 at an
        // interval of 2 become 5 dirty frames and 30 analysed frames.
        const int dirtyLimit = divide(int(m_dirtyThreshold), m_frameSkip);
        const int frameLimit = divide(int(m_frameThreshold), m_frameSkip);
        // The dirty limit is tested first, so it wins when both limits are reached on the same
        // frame. Until then the word stays 0, even for a frame the library calls dirty.
        if (m_dirtyTimes >= dirtyLimit) {
            m_bypass.store(true);
            uint8_t* af = nullptr;
            void* data = nullptr;
            if (DIZMetadata::getMetadata(frame->inputImages[0].metadata, ANDROID_CONTROL_AF_STATE, &data) == 0)
                af = static_cast<uint8_t*>(data);
            const bool focused = af != nullptr && *af == ANDROID_CONTROL_AF_STATE_PASSIVE_FOCUSED;
            // Reaching the limit reports dirt only if the first image has a non-zero role,
            // autofocus is passively focused, or m_afIgnore is set. Otherwise the word stays 0,
            // yet the analysis still ends.
            word = images[0].role != 0 || focused || m_afIgnore ? 1 : 0;
        } else if (m_num >= frameLimit) {
            // Enough frames passed without reaching the dirty limit, so the analysis ends with the
            // word at 0.
            m_bypass.store(true);
        }
    }
    appendToVector(frame->processDataResult.asdPipelineResult.extraParams, "LSD_is_dirty", std::to_string(word));
    if (g_PropEnableFlag && nodeDebugProperty("cam.diz.lsd.dump") != 0) {
        char stamp[128] = {};
        getFormatTime(stamp, sizeof(stamp));
        char name[512];
        snprintf(name, sizeof(name), "%sIMG%s_%ux%u_idx_%d_confidence%f_IsDirty%d_lsdIsDirty%d.yuv",
                 DIZDump::getDumpPath().c_str(), stamp, p.planes[0].rowStride, p.planes[0].scanline, frame->frameNumber,
                 result.confidence, result.isDirty, int(word));
        // The smaller of the two sizes keeps the dump from reading beyond the locked extent. It
        // has to run before the unlock below.
        DIZDump::dumpImage(name, p.planes[0].data, std::min<size_t>(p.size, chosen.extent()));
    }
    first.unlock();
    second.unlock();
    DIZ_LOGI(ALGO_LSD, "LSD doProcess X, Num: %d, dirtyTimes: %d, Confidence: %f, isDirty: %d", m_num, m_dirtyTimes,
             result.confidence, result.isDirty);
    // The library is released as soon as the verdict stands, after both buffers are unlocked.
    if (m_bypass.load()) doUninit(frame);
    return 0;
}

int APSLSDNode::doUninit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_LSD, "input param is NULL");
        return -22;
    }
    DIZ_LOGI(ALGO_LSD, "LSD doUninit E");
    DIZTraceScope trace("DIZ LSD doUninit");
    DIZAlgoNode::doUninit(frame);
    // lsdInit writes m_pLSDOps on its own thread, so that thread must end before the record is
    // read or deleted. Joining also makes the thread object free for a new start in tryProcess.
    if (m_initThread.joinable()) m_initThread.join();
    if (m_pLSDOps != nullptr) {
        if (m_pLSDOps->engine != nullptr) {
            const long rc = m_pLSDOps->ARC_LSD_Uninit(&m_pLSDOps->engine);
            if (rc != 0) DIZ_LOGE(ALGO_LSD, "ARC_LSD_Uninit error, rc: %ld", rc);
        }
        if (m_pLSDOps->libHandle != nullptr) dizfs::dlclose(m_pLSDOps->libHandle);
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_pLSDOps, kFile, __LINE__));
        delete m_pLSDOps;
        // The destructor tests this pointer, so clearing it prevents a second release.
        m_pLSDOps = nullptr;
    }
    // tryProcess goes back to counting frames, and doProcess refuses to run until lsdInit has
    // succeeded again.
    m_init.store(false, std::memory_order_release);
    DIZ_LOGI(ALGO_LSD, "LSD doUninit X");
    return 0;
}

// There is no work to cancel; only a null frame is reported, with -1 where the other methods
// return -22.
int APSLSDNode::doCancel(AlgoPreviewProcessData* frame) {
    if (frame != nullptr) return 0;
    DIZ_LOGE(ALGO_LSD, "input param is NULL");
    return -1;
}

}  // namespace android
