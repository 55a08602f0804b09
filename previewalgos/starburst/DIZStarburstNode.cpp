// The starburst node: the library and its table, the handle on the first frame, the per-frame
// process and result tag, and the debug dumps.
#include "DIZStarburstNode.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

constexpr const char* kStarburstFile = "DIZStarburstNode.cpp";
// The library folder is absolute: a relative name would resolve against the working directory.
constexpr const char* kStarburstLibrary = "/odm/lib64/lib_tavro_starburst_preview.so";
constexpr size_t kStarburstResultBytes = DIZStarburstNode::kResultValues * sizeof(int32_t);

template <typename Fn>
Fn starburstSlot(void* const* table, int slot) {
    return reinterpret_cast<Fn>(table[slot]);
}

}  // namespace

DIZStarburstNode* DIZStarburstNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZStarburstNode>(info, kStarburstFile, __LINE__);
}

DIZAlgoNode* DIZStarburstNodeCreate(DIZNodeCreateInfo* info) { return DIZStarburstNode::create(info); }

DIZStarburstNode::~DIZStarburstNode() {
    if (m_handle != nullptr) {
        auto destroy = starburstSlot<DestroyFn>(m_table, 13);
        if (destroy != nullptr) destroy(m_handle, &m_params);
        m_handle = nullptr;
    }
    releaseResult();
    closeLibrary();
}

void DIZStarburstNode::closeLibrary() {
    if (m_DlPtr == nullptr) return;
    dizfs::dlclose(m_DlPtr);
    m_DlPtr = nullptr;
    get_algo_api = nullptr;
    std::memset(m_table, 0, sizeof(m_table));
}

void DIZStarburstNode::releaseResult() {
    if (m_result == nullptr) return;
    DIZMemTrace::Native::free(m_result, kStarburstFile, __LINE__);
    m_result = nullptr;
}

int DIZStarburstNode::doInit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_STARBURST, "E");
    AutoMemCalculator memory("starBurstNode");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "input param is NULL");
        return -1;
    }
    m_dump = nodeDebugProperty("persist.vendor.camera.starburst.preview.enableDumps", 0) != 0;
    // The threshold and the library's log status are settings, read whatever the property switch says.
    m_threshold = nodeProperty("persist.vendor.camera.starburst.spotlightThreshold", 230);
    m_logStatus = nodeProperty("persist.vendor.camera.starburst.snapshot.logStatus", 0);
    if (m_DlPtr != nullptr) {
        closeLibrary();
        DIZ_LOGI(ALGO_STARBURST, "m_DlPtr is already created! dlclose success");
    }
    m_DlPtr = dizfs::dlopen(kStarburstLibrary, RTLD_LAZY);
    if (m_DlPtr == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "dlopen fail");
        return -1;
    }
    DIZ_LOGI(ALGO_STARBURST, "dlopen success");
    get_algo_api = reinterpret_cast<int (*)(void*)>(dlsym(m_DlPtr, "get_algo_api"));
    if (get_algo_api == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "Fail to load get_algo_api");
        // Closed, so that doProcess refuses ("no doinit") instead of calling an unfilled table.
        closeLibrary();
        return -1;
    }
    DIZ_LOGI(ALGO_STARBURST, "Load get_algo_api success");
    get_algo_api(m_table);
    auto logStatus = starburstSlot<LogStatusFn>(m_table, 1);
    auto version = starburstSlot<VersionFn>(m_table, 0);
    // A table without the log-status slot is not described; its version slot then gets 0.
    const int value = logStatus != nullptr ? logStatus(m_logStatus) : 0;
    char text[64] = {};
    const char* v = version != nullptr ? version(value) : nullptr;
    if (v != nullptr) std::snprintf(text, sizeof(text), "%s", v);
    DIZ_LOGI(ALGO_STARBURST, "Preview library version: %s", text);
    DIZ_LOGI(ALGO_STARBURST, "X");
    return 0;
}

int DIZStarburstNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_STARBURST, "E");
    const auto start = std::chrono::steady_clock::now();
    if (frame == nullptr || frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_STARBURST, "pParams is NULL");
        return -1;
    }
    image_info_t& input = frame->inputImages[0];
    NodeBufferLock lock(input.imageBuffer, 51);
    if (!lock.ok()) {
        // Nothing to hand the library: the frame goes on untouched.
        DIZ_LOGE(ALGO_STARBURST, "lock of frame %d failed, not processed", frame->frameNumber);
        if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
        return 0;
    }
    DizBufferPlanes& planes = lock.planes();
    DIZ_LOGI(ALGO_STARBURST, "FrameId %d, rowStride %d, colStride %d w %d h %d size %d", frame->frameNumber,
             planes.planes[0].rowStride, planes.planes[0].scanline, planes.width, planes.height, planes.size);
    m_frameWidth = int32_t(planes.planes[0].rowStride);
    m_frameHeight = int32_t(planes.planes[0].scanline);
    if (m_handle == nullptr) {
        std::memset(&m_params, 0, sizeof(m_params));
        m_params.width = uint16_t(m_frameWidth);
        m_params.height = uint16_t(m_frameHeight);
        m_params.spotlightThreshold = uint8_t(m_threshold & 0xFF);
        if (m_result == nullptr)
            m_result = static_cast<int32_t*>(DIZMemTrace::Native::calloc(1, kStarburstResultBytes, kStarburstFile, __LINE__));
        m_params.result = m_result;
        auto create = starburstSlot<CreateFn>(m_table, 2);
        if (m_DlPtr == nullptr || create == nullptr) {
            DIZ_LOGE(ALGO_STARBURST, "no doinit,can not doprocess!");
            return -1;
        }
        const int rc = m_result != nullptr ? create(&m_handle, &m_params) : -1;
        DIZ_LOGI(ALGO_STARBURST, "Create handle result : %d", rc);
        if (rc != 0 || m_handle == nullptr) {
            DIZ_LOGE(ALGO_STARBURST, "Fail to create handle");
            m_handle = nullptr;
            return -1;
        }
    }
    m_params.effectEnable = param<bool>(frame, "starburst_enable", false) ? 1 : 0;
    DIZ_LOGI(ALGO_STARBURST, "Starburst input size : %dx%d, spotlight threshold : %d, isSuperNight : %d",
             m_params.width, m_params.height, m_params.spotlightThreshold, m_params.effectEnable);
    uint8_t in[160] = {};
    std::memcpy(in, &m_frameWidth, 4);
    std::memcpy(in + 4, &m_frameHeight, 4);
    void* luma = planes.planes[0].data;
    std::memcpy(in + 56, &luma, sizeof(luma));
    uint8_t out[160];
    std::memcpy(out, in, sizeof(out));
    FrameInfo info(luma, m_frameWidth, m_frameHeight, m_frameWidth, m_frameHeight, int32_t(input.frameId), 0, false);
    if (m_dump) dumpFrame(&info);
    const int rc = starburstSlot<ProcessFn>(m_table, 10) != nullptr
                       ? starburstSlot<ProcessFn>(m_table, 10)(m_handle, in, out, &m_params)
                       : -1;
    DIZ_LOGI(ALGO_STARBURST, "Result : %d", rc);
    if (m_dump) {
        info.isOutput = true;
        dumpFrame(&info);
    }
    lock.unlock();
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    setMetaData(input.metadata, frame->vendorTagMap, "com.tavro.tzx.StarburstInfo", m_result, kResultValues);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    DIZ_LOGI(ALGO_STARBURST, "starburst preview process_time %lld ms", static_cast<long long>(ms.count()));
    DIZ_LOGI(ALGO_STARBURST, "X");
    return 0;
}

void DIZStarburstNode::dumpFrame(FrameInfo* info) {
    if (info == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "FrameInfo is NULL");
        return;
    }
    char name[255];
    std::snprintf(name, sizeof(name),
                  "/sdcard/Android/data/com.tavro.camera/files/spdebug/starBurstDump/tzxStarburst_preview_%d_%dx%d_%s.%s",
                  info->frameId, info->stride, info->scanline, info->isOutput ? "output" : "input",
                  info->isNv12 ? "nv12" : "nv21");
    const int fd = dizfs::open(name, O_WRONLY | O_CREAT, 0644);
    if (fd < 0) {
        DIZ_LOGE(ALGO_STARBURST, "Dump preview yuv file:%s failed: %s", name, std::strerror(errno));
        return;
    }
    const size_t bytes = size_t(info->stride) * size_t(info->scanline) * 3 / 2;
    if (::write(fd, info->data, bytes) != ssize_t(bytes))
        DIZ_LOGE(ALGO_STARBURST, "Dump preview yuv file:%s failed: %s", name, std::strerror(errno));
    ::close(fd);
}

int DIZStarburstNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_STARBURST, "E");
    DIZAlgoNode::doUninit(frame);
    if (m_handle == nullptr) {
        DIZ_LOGW(ALGO_STARBURST, "Handle is already destroyed");
        return 0;
    }
    auto destroy = starburstSlot<DestroyFn>(m_table, 13);
    const int rc = destroy != nullptr ? destroy(m_handle, &m_params) : -1;
    DIZ_LOGI(ALGO_STARBURST, "Destroy handle result : %d", rc);
    m_handle = nullptr;
    releaseResult();
    closeLibrary();
    DIZ_LOGI(ALGO_STARBURST, "dlclose success");
    DIZ_LOGI(ALGO_STARBURST, "X");
    return 0;
}

}  // namespace android
