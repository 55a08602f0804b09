// The anti-banding node: the library and its loader thread, the per-frame enable decision
// (exposure window, platform flicker, parameters, memory, format, force property) and the
// in-place run with the library's timestamp.
#include "DIZAntiBandingNode.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <system/camera_metadata.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZSurfaceBuffer.h"
#include "DIZTimeCalculater.h"
#include "ArcBeautyRecords.h"

namespace android {

namespace {

// Every tracked allocation and free below passes this name with its line number, so the tag must
// match on both sides of a calloc and free pair only in pointer, not in line.
constexpr const char* kAbFile = "DIZAntiBandingNode.cpp";
constexpr const char* kAbLibrary = "/odm/lib64/libarcsoft_preview_antibanding.so";

// The first int32 of a global JSON key's value, or false when absent.
bool antibandingJsonInt(const char* key, int32_t* out) {
    // A value counts as present when the lookup returns 0 with a non-null pointer and at least one
    // element. On failure out is untouched. The bytes are copied rather than cast, so the JSON
    // storage needs no particular alignment.
    const void* v = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, &count, "") != 0 || v == nullptr || count == 0) return false;
    std::memcpy(out, v, sizeof(int32_t));
    return true;
}

// T must have the width the tag is stored with, because sizeof(T) bytes are copied without a
// check: int64_t for the exposure time, uint8_t for the anti-banding mode. A null meta or a
// missing tag leaves out alone, so callers preset it with their default.
template <typename T>
bool antibandingTag(camera_metadata* meta, int tag, T* out) {
    void* data = nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, tag, &data) != 0 || data == nullptr) return false;
    std::memcpy(out, data, sizeof(T));
    return true;
}

}  // namespace

// Describes the locked planes to the library without copying pixels, so the record is valid only
// while the buffer stays locked. Clearing it first leaves unused plane pointers null, and the
// bound of 4 matches the length of the record's plane and pitch arrays. Format 35 maps to NV12 and
// everything else to NV21.
void antibandingImage(const DizBufferPlanes& planes, fusion::ASVLOffscreen* image) {
    *image = fusion::ASVLOffscreen{};
    image->u32PixelArrayFormat = planes.format == 35 ? ASVL_PAF_NV12 : ASVL_PAF_NV21;
    image->i32Width = int32_t(planes.width);
    image->i32Height = int32_t(planes.height);
    for (uint32_t i = 0; i < planes.planeCount && i < 4; ++i) {
        image->ppu8Plane[i] = static_cast<uint8_t*>(planes.planes[i].data);
        image->pi32Pitch[i] = int32_t(planes.planes[i].rowStride);
    }
}

DIZAntibandingNode* DIZAntibandingNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZAntibandingNode>(
        info, kAbFile, __LINE__, [](DIZAntibandingNode* node, DIZNodeCreateInfo* record) { return node->initialize(record); });
}

// Takes a first memory reading here so that getEnable has a value to compare even before its own
// refresh condition is met.
DIZAntibandingNode::DIZAntibandingNode() : m_availMem(getSystemMemInfo("MemAvailable")) {}

// The join comes first because the init thread writes m_lib and m_engine, and because destroying a
// std::thread that is still joinable ends the process. A table still present after that is
// released here, whichever way doUninit went.
DIZAntibandingNode::~DIZAntibandingNode() {
    if (m_initThread.joinable()) m_initThread.join();
    if (m_lib != nullptr) unloadLibrary();
    m_initDone.store(false, std::memory_order_release);
}

// A null info is tolerated here and means the preview path. Stream kind 2 sets m_isVideo, which
// makes doProcess ask the supplier for an output buffer; the pipeline stored here is what that
// supplier call receives.
int DIZAntibandingNode::initialize(DIZNodeCreateInfo* info) {
    if (info != nullptr) m_pipelineOfCreate = info->pipeline;
    if (info != nullptr && info->streamKind == 2) {
        m_isVideo = 1;
        DIZ_LOGI(ALGO_ANTIBANDING, "DIZAntibandingNode initialize video ");
    } else {
        DIZ_LOGI(ALGO_ANTIBANDING, "DIZAntibandingNode initialize preivew");
    }
    return DIZAlgoNode::init(info);
}

// Builds the function table in a local and assigns m_lib only once the required symbols are
// resolved, so a failed load leaves m_lib null and no caller sees a half-filled table. Runs on the
// init thread.
bool DIZAntibandingNode::loadLibrary() {
    DIZ_LOGI(ALGO_ANTIBANDING, "antibanding doLoadlib E");
    // A table left by an uninit without a record is released before the new load.
    if (m_lib != nullptr) unloadLibrary();
    auto* lib = static_cast<AntibandingLib*>(DIZMemTrace::Native::calloc(1, sizeof(AntibandingLib), kAbFile, __LINE__));
    if (lib == nullptr) return false;
    lib->handle = dizfs::dlopen(kAbLibrary, RTLD_LAZY);
    if (lib->handle == nullptr) {
        DIZ_LOGE(ALGO_ANTIBANDING, "antibanding dlopen libantibanding.so failed %s", dlerror());
        DIZMemTrace::Native::free(lib, kAbFile, __LINE__);
        return false;
    }
    // Common exit for a missing symbol: closes the handle, frees the local table and yields false,
    // so each check below can return its result directly.
    const auto fail = [&](const char* line) {
        DIZ_LOGE(ALGO_ANTIBANDING, "%s", line);
        dizfs::dlclose(lib->handle);
        DIZMemTrace::Native::free(lib, kAbFile, __LINE__);
        return false;
    };
    lib->init = reinterpret_cast<int (*)(void**)>(dizfs::dlsym(lib->handle, "AntiBanding_Preview_Init"));
    if (lib->init == nullptr) return fail("loadlibrary: find antibanding init error");
    lib->getVersion = dizfs::dlsym(lib->handle, "AntiBanding_Preview_GetVersion");
    if (lib->getVersion == nullptr) return fail("loadlibrary: find antibanding getVersion error");
    lib->process = reinterpret_cast<int (*)(void*, void*, void*, int)>(dizfs::dlsym(lib->handle, "AntiBanding_Preview_Process"));
    lib->processTimeStamp = reinterpret_cast<int (*)(void*, void*, void*, int, int64_t*)>(
        dizfs::dlsym(lib->handle, "AntiBanding_Preview_Process_TimeStamp"));
    // Either process entry is enough. With only the plain one present, processTimeStamp stays null
    // and doProcess takes its last branch; with both, the timestamp entry wins.
    if (lib->process == nullptr && lib->processTimeStamp == nullptr) return fail("loadlibrary: find antibanding process error");
    lib->detect = dizfs::dlsym(lib->handle, "AntiBanding_Preview_Detect");
    if (lib->detect == nullptr) return fail("loadlibrary: find antibanding detect error");
    lib->reset = reinterpret_cast<int (*)(void*)>(dizfs::dlsym(lib->handle, "AntiBanding_Preview_ReSet"));
    if (lib->reset == nullptr) return fail("loadlibrary: find antibanding reset error");
    lib->uninit = reinterpret_cast<int (*)(void*)>(dizfs::dlsym(lib->handle, "AntiBanding_Preview_UnInit"));
    if (lib->uninit == nullptr) return fail("loadlibrary: find antibanding uninit error");
    m_lib = lib;
    DIZ_LOGI(ALGO_ANTIBANDING, "antibanding doLoadlib X");
    return true;
}

// The engine is shut down before dlclose, since uninit's code lives in the library being closed.
// Clearing m_engine and m_lib makes a second call do nothing. No other thread may be using the
// table at this point, which is why callers join the init thread first.
void DIZAntibandingNode::unloadLibrary() {
    DIZ_LOGI(ALGO_ANTIBANDING, "dounloadlibrary E");
    if (m_lib != nullptr) {
        m_lib->uninit(m_engine);
        m_engine = nullptr;
        if (m_lib->handle != nullptr) dizfs::dlclose(m_lib->handle);
        DIZMemTrace::Native::free(m_lib, kAbFile, __LINE__);
        m_lib = nullptr;
    }
    DIZ_LOGI(ALGO_ANTIBANDING, "dounloadlibrary X");
}

void DIZAntibandingNode::initThread() {
    AutoMemCalculator memory("antiBandingNode");
    if (!loadLibrary()) {
        DIZ_LOGE(ALGO_ANTIBANDING, "load antibanding lib failed");
        return;
    }
    m_lib->init(&m_engine);
    // The release store comes after m_lib and m_engine are set. A thread that reads true with an
    // acquire load therefore also sees both pointers, which lets getEnable and doProcess work
    // without a mutex. If loading fails the flag stays false and the node stays disabled unless
    // forced.
    m_initDone.store(true, std::memory_order_release);
    DIZ_LOGI(ALGO_ANTIBANDING, "load antibanding lib successd");
}

// Reads the tuning values again on each init, then starts the library load in the background and
// returns without waiting for it. A 0 result thus says nothing about whether the library loaded;
// m_initDone does.
int DIZAntibandingNode::doInit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_ANTIBANDING, "antibanding doInit E");
    DIZTraceScope trace("DIZ Antibanding doInit");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_ANTIBANDING, "input param is NULL");
        return -22;
    }
    DIZAlgoNode::doInit(frame);
    int32_t mask = 0;
    if (antibandingJsonInt("com.tavro.diz.antibanding.bindCpuCores", &mask)) {
        // A mask of 255 skips the binding call; another value, such as 15, is handed to
        // bindCpuCores.
        if (mask != 255) DIZCmdThread::bindCpuCores(mask);
        DIZ_LOGD(LOGIC, "DIZ antibanding doProcess bindCpuMask: %d", mask);
    }
    const char* windowKey = "com.tavro.diz.params.antibanding";
    const void* v = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(windowKey, &v, &count, "") == 0 && v != nullptr && count > 0) {
        // The words start from the current settings, so a short array overrides only its leading
        // entries: two values replace the minimum and maximum exposure and keep skipFrameNum.
        // Entries past the third are ignored.
        int32_t words[3] = {minExposureTime, maxExposureTime, skipFrameNum};
        std::memcpy(words, v, (count < 3 ? count : 3) * sizeof(int32_t));
        minExposureTime = words[0];
        maxExposureTime = words[1];
        skipFrameNum = words[2];
        DIZ_LOGD(ALGO_ANTIBANDING, "set minExposureTime: %d, maxExposureTime: %d, skipFrameNum: %d", minExposureTime,
                 maxExposureTime, skipFrameNum);
    } else {
        DIZ_LOGW(ALGO_ANTIBANDING, "get %s failed", windowKey);
    }
    const char* memoryKey = "com.tavro.antibanding.low.memory.params";
    size_t bytes = 0;
    // Exactly two texts are expected, and the byte size is checked because the code below reads
    // fixed-size slots from the block.
    if (DIZJsonParser::getJsonMetadata(memoryKey, &v, &count, &bytes, "") == 0 && v != nullptr && count == 2 &&
        bytes >= DIZJsonParser::kTextBlockSize) {
        // The texts begin 4 bytes into the block, one per slot of kTextSlotSize. strnlen caps each
        // read at its slot, so a text that fills the slot without a terminator does not run into
        // the next one.
        const char* texts = static_cast<const char*>(v) + 4;
        const std::string first(texts, strnlen(texts, DIZJsonParser::kTextSlotSize));
        const std::string second(texts + DIZJsonParser::kTextSlotSize,
                                 strnlen(texts + DIZJsonParser::kTextSlotSize, DIZJsonParser::kTextSlotSize));
        // The first text is the refresh period in frames and the second the memory threshold.
        // strtol and strtoll give 0 for text without a leading number: a period of 0 then means
        // sampling on frame 0 only.
        mUpdateMemFreq = int32_t(std::strtol(first.c_str(), nullptr, 10));
        lowMemoryThreshold = std::strtoll(second.c_str(), nullptr, 10);
        DIZ_LOGW(ALGO_ANTIBANDING, "get json data [%s], mUpdateMemFreq = %d, lowMemoryThreshold = %ld", memoryKey,
                 mUpdateMemFreq, long(lowMemoryThreshold));
    } else {
        DIZ_LOGD(ALGO_ANTIBANDING, "get json data %s failed, use default param", memoryKey);
    }
    int32_t flicker = 0;
    // With the key absent or 0, getEnable ignores the flicker tags and leaves that condition true.
    m_halDetectFlicker = antibandingJsonInt("com.tavro.antibanding.hal.detect.flicker", &flicker) && flicker != 0;
    DIZ_LOGI(ALGO_ANTIBANDING, "support hal detect flicker %d", m_halDetectFlicker);
    // -1 means no override, 0 forces the node off and a positive value forces it on. The property
    // is read here and not per frame, so a change takes effect at the next doInit.
    m_forceMode = g_PropEnableFlag ? nodeProperty("persist.camera.diz.antibanding.force", -1) : -1;
    // Repeated doInit calls start no second loader, and assigning over a joinable std::thread
    // would end the process. A thread that has finished but was not joined still counts as
    // joinable, so after a failed load a new attempt needs doUninit first.
    if (!m_initDone.load(std::memory_order_acquire) && !m_initThread.joinable())
        m_initThread = std::thread([this] { initThread(); });
    DIZ_LOGI(ALGO_ANTIBANDING, "antibanding doInit X");
    return 0;
}

// Both ends are included. Bounds of 100 and 200 accept 100 and 200 and refuse 201. The bounds
// share the unit of the sensor exposure tag, which is nanoseconds.
bool DIZAntibandingNode::inExposureWindow(int64_t expTime) const {
    return minExposureTime <= expTime && expTime <= maxExposureTime;
}

// Besides answering, this updates state that later calls depend on: m_expTimeEnable carries over
// between frames, m_availMem is refreshed, and m_needReset tells doProcess to reset the engine. It
// should run for a frame before doProcess does.
bool DIZAntibandingNode::getEnable(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_ANTIBANDING, "pParams is null, antibanding not enable");
        return false;
    }
    camera_metadata* meta = frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
    // Stays 0 when the tag is missing, and 0 is then tested against the window like a real
    // exposure.
    int64_t expTime = 0;
    antibandingTag(meta, ANDROID_SENSOR_EXPOSURE_TIME, &expTime);
    uint8_t aeMode = 1;
    antibandingTag(meta, ANDROID_CONTROL_AE_ANTIBANDING_MODE, &aeMode);
    bool halEnableAb = true;
    if (m_halDetectFlicker) {
        // com.tavro.enable.Antibanding has priority; the flicker mode is consulted only when it is
        // absent. If neither is found, the node is disabled for this frame.
        if (const void* v = readVendorRecord(meta, frame->vendorTagMap, "com.tavro.enable.Antibanding", 1)) {
            halEnableAb = *static_cast<const uint8_t*>(v) != 0;
            DIZ_LOGD(ALGO_ANTIBANDING, "get com.tavro.enable.Antibanding %d", *static_cast<const uint8_t*>(v));
        } else if (const void* f = readVendorRecord(meta, frame->vendorTagMap, "com.tavro.aec.flickermode", 1)) {
            halEnableAb = *static_cast<const uint8_t*>(f) != 0;
            DIZ_LOGD(ALGO_ANTIBANDING, "get com.tavro.aec.flickermode %d", *static_cast<const uint8_t*>(f));
        } else {
            halEnableAb = false;
        }
    }
    // Mode 2 is 60 Hz, where the exposure is not evaluated and the previous answer stands: if the
    // last evaluated frame was inside the window, the node remains eligible however long this
    // exposure is.
    if (aeMode != 2) m_expTimeEnable = inExposureWindow(expTime);
    if (is2DolCapture(param<int>(frame, "capture_feature_type", 0))) {
        // The short exposure is the 8 bytes at offset 40, the end of the 48 requested. For a
        // two-exposure capture it is enough that one of the two lies in the window.
        int64_t shortExp = 0;
        if (const void* d = readVendorRecord(meta, frame->vendorTagMap, "com.tavro.DolExposureInfo", 48))
            std::memcpy(&shortExp, static_cast<const uint8_t*>(d) + 40, sizeof(shortExp));
        // In 60 Hz mode the short exposure keeps the previous answer too.
        if (aeMode != 2) m_expTimeEnable = m_expTimeEnable || inExposureWindow(shortExp);
        DIZ_LOGD(ALGO_ANTIBANDING, "2dol short exp time: %lld,camid: %d, logicCamid: %d, physicCamid: %d",
                 static_cast<long long>(shortExp), frame->cameraId, frame->logicCameraId, frame->physicCameraId);
    }
    // With a period of 30 the memory is read on frames 0, 30 and 60. A period of 0 reads it on
    // frame 0 only, and the separate branch also avoids a modulo by zero.
    if (mUpdateMemFreq != 0 ? int64_t(frame->frameNumber) % mUpdateMemFreq == 0 : frame->frameNumber == 0) {
        m_availMem = getSystemMemInfo("MemAvailable");
        DIZ_LOGD(ALGO_ANTIBANDING, "antibanding get available memory %ld, lowMemThreadHold %ld", long(m_availMem),
                 long(lowMemoryThreshold));
    }
    const bool antibandingEnable = param<bool>(frame, "antibanding_enable", true);
    DizBufferDesc desc;
    if (!frame->inputImages.empty()) camDizBufferDesc(frame->inputImages[0].imageBuffer, &desc);
    const uint32_t format = desc.format;
    const bool ready = m_initDone.load(std::memory_order_acquire);
    // The conditions must hold together. With skipFrameNum at 3, frames 0 to 2 are declined.
    // Without input images the format is the descriptor's default.
    m_abEnable = halEnableAb && DIZAlgoNode::getEnable(frame) && ready && m_expTimeEnable && antibandingEnable &&
                 frame->frameNumber >= skipFrameNum && m_availMem >= lowMemoryThreshold && format != 0x36 &&
                 format != 0x7FA30C0Au;
    // The override replaces the whole result, including the library-ready condition, so doProcess
    // tests m_initDone itself.
    if (m_forceMode >= 0) m_abEnable = m_forceMode != 0;
    const int64_t waitTime = getPresentTime() - m_lastProcessTimeMs;
    // The engine keeps state between frames, so a declined frame or a gap above 100 requests a
    // reset. A last run at 1000 and a decision at 1080 leave the flag alone, while 1101 sets it.
    // The flag is only set here; doProcess clears it, so a request survives until a frame is
    // really run.
    if (!m_abEnable || waitTime > 100) m_needReset = true;
    DIZ_LOGD(ALGO_ANTIBANDING,
             "expTime: %lld, halEnableAb %d, m_expTimeEnable: %d, antibandingEnable: %d,m_abEnable: %d, m_needReset: %d, "
             "frameIndex: %d, format: 0x%X, forceAlgo: %d, waitTime: %lld",
             static_cast<long long>(expTime), halEnableAb, m_expTimeEnable, antibandingEnable, m_abEnable, m_needReset,
             frame->frameNumber, format, m_forceMode, static_cast<long long>(waitTime));
    return m_abEnable;
}

// Runs the library in place on the first input image, then passes the frame on with the library's
// timestamp.
int DIZAntibandingNode::doProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_ANTIBANDING, "input param is NULL");
        return -22;
    }
    DIZTraceScope trace("DIZ Antibanding doProcess");
    AutoTimeCalculater timer("Antibanding::doProcess()");
    // These read the frame when called, so the entry log shows the stamps before the run and the
    // exit log those after it.
    const auto inStamp = [frame] { return frame->inputImages.empty() ? 0LL : static_cast<long long>(frame->inputImages[0].timeStamp); };
    const auto outStamp = [frame] { return frame->outputImages.empty() ? 0LL : static_cast<long long>(frame->outputImages[0].timeStamp); };
    DIZ_LOGI(ALGO_ANTIBANDING,
             "antibanding doProcess E frame number:%d, identity: %lld,inputImages[0].timeStamp: %lld, outputImage.timeStamp: %lld",
             frame->frameNumber, static_cast<long long>(frame->identity), inStamp(), outStamp());
    // Video frames may arrive without a window buffer; the supplier is asked to attach one to the
    // frame as its first output image. Its last argument is 1 for 10-bit video. If no buffer
    // arrives, the error is logged and processing continues on the input.
    if (m_isVideo != 0 && frame->windowBuff == nullptr && frame->outputBufferSupplier != nullptr) {
        DIZ_LOGI(ALGO_ANTIBANDING, "[video DIZAntibanding] get buffer");
        auto supply = reinterpret_cast<DIZSurfaceBufFunc>(frame->outputBufferSupplier);
        supply(m_pipelineOfCreate, this, frame, 0, param<int>(frame, "video_3hdr_10bit", 0) == 1 ? 1 : 0);
        if (!frame->outputImages.empty() && frame->outputImages[0].imageBuffer != nullptr) {
            // Takes the identity as it is before the library adjusts it further down.
            frame->outputTimeStamp = frame->identity;
        } else {
            DIZ_LOGE(ALGO_ANTIBANDING, "[video DIZAntibanding] get buffer fail");
        }
    }
    if (frame->inputImages.empty() || !m_initDone.load(std::memory_order_acquire)) {
        // Reached only when the host runs a frame getEnable declined: nothing to hand the library.
        if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
        return 0;
    }
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, 51);
    DizBufferPlanes& planes = lock.planes();
    if (!lock.ok() || planes.planeCount == 0) {
        lock.unlock();
        DIZ_LOGE(ALGO_ANTIBANDING, "double lock by write usage!");
        return 0;
    }
    __tag_ASVL_OFFSCREEN image{};
    antibandingImage(planes, &image);
    // Starts as the frame's identity, so when the run is skipped or the plain process entry is
    // used, the value written back below is that same identity.
    int64_t timestamp = frame->identity;
    if (m_needReset) {
        // Done on the processing path, after the image is locked, so a reset requested by several
        // declined frames happens once, just before the next run. It also happens when the run
        // itself is skipped.
        m_needReset = false;
        m_lib->reset(m_engine);
        DIZ_LOGI(ALGO_ANTIBANDING, "reset antibanding");
    }
    int ret = 0;
    // Skips just the library call: ret stays 0, and the stamps and the delivery below still take
    // place.
    if (param<bool>(frame, "skip_process", false)) {
        DIZ_LOGI(ALGO_ANTIBANDING, "Skip process for frame: %d, identity: %lld", frame->frameNumber,
                 static_cast<long long>(frame->identity));
    } else if (m_lib->processTimeStamp != nullptr) {
        DIZ_LOGD(ALGO_ANTIBANDING, "before m_AntiBandingProcessTimestamp, identity: %lld", static_cast<long long>(timestamp));
        // Source and destination are the same image, so the result overwrites the input. The
        // library can change timestamp through the pointer: if it turns 5000 into 4990, the frame
        // leaves with 4990.
        ret = m_lib->processTimeStamp(m_engine, &image, &image, 0, &timestamp);
        DIZ_LOGD(ALGO_ANTIBANDING, "after m_AntiBandingProcessTimestamp, identity: %lld", static_cast<long long>(timestamp));
    } else {
        ret = m_lib->process(m_engine, &image, &image, 0);
    }
    // The CPU lock is released before delivery, so the next user of the buffer does not find it
    // still locked by this node.
    lock.unlock();
    // The four stamps change together so that frame, input and output agree; with a larger stream
    // word they keep their incoming values.
    if (mStreamWord <= 1) {
        frame->identity = timestamp;
        frame->inputImages[0].timeStamp = timestamp;
        if (!frame->outputImages.empty()) frame->outputImages[0].timeStamp = timestamp;
        frame->secondTimeStamp = timestamp;
    }
    // Delivery comes after the stamps are written, because the pipeline reads the frame from here
    // on. It happens whatever the library returned; the error code is only passed back to the
    // caller.
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    // Marks the end of the run, from which the next getEnable measures its gap. Skipped runs count
    // too.
    m_lastProcessTimeMs = getPresentTime();
    DIZ_LOGI(ALGO_ANTIBANDING,
             "antibanding doProcess X, number:%d, identity: %lld,inputImages[0].timeStamp: %lld, outputImage.timeStamp: "
             "%lld, ret: %d",
             frame->frameNumber, static_cast<long long>(frame->identity), inStamp(), outStamp(), ret);
    return ret;
}

int DIZAntibandingNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_ANTIBANDING, "antibanding doUninit E");
    DIZTraceScope trace("DIZ Antibanding doUninit");
    DIZAlgoNode::doUninit(frame);
    // Joined before m_initDone is read: a load still in progress finishes first and its table is
    // then released, rather than appearing after this call.
    if (m_initThread.joinable()) m_initThread.join();
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_ANTIBANDING, "input param is NULL");
    } else if (m_initDone.load(std::memory_order_acquire)) {
        unloadLibrary();
    }
    // Cleared even for a null frame, so the next doInit starts a new load. The table such a call
    // leaves behind is released by that load or by the destructor.
    m_initDone.store(false, std::memory_order_release);
    DIZ_LOGI(ALGO_ANTIBANDING, "antibanding doUninit X");
    return 0;
}

}  // namespace android
