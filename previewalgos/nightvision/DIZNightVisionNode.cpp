// The night vision node: library loading, the frame's exposure, lens and gyro data, the dehaze
// tuning, and the per-frame run of both libraries with the before/after dumps.
#include "DIZNightVisionNode.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <system/camera_metadata.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

// Brightens and dehazes preview frames in place with two libraries loaded at run time. doInit
// loads and starts them and reads the switches. For each frame, doProcess first gathers metadata
// into m_nvFrame, then builds m_dehaze from the tuning plus those values, and compares the lux
// value with a threshold. Above it, the night vision library works on the locked buffer and the
// dehaze library on its result. Frames that are not processed are still handed on unchanged.
// doUninit stops both libraries, and the next doInit loads them again.
constexpr const char* kNvFile = "DIZNightVisionNode.cpp";
constexpr const char* kNvLibrary = "/odm/lib64/libnightvision.so";
constexpr const char* kDehazeLibrary = "/odm/lib64/libtavro_dehaze_module.so";
constexpr const char* kDehazeTuning = "/odm/etc/camera/dehaze_tuning.txt";
constexpr const char* kGyroTag = "com.tavro.camera.gyro.value.gyrotoeis";

// A system property read as a decimal number; absentValue when unset or empty.
float nightVisionFloatProperty(const char* name, float absentValue) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(name, value, "") <= 0 || value[0] == '\0') return absentValue;
    // Text that is not a number gives 0, not absentValue, because strtof returns 0 when it can
    // convert nothing.
    return std::strtof(value, nullptr);
}

// Copies a standard tag into out, which is left untouched when the tag is missing. The length is
// not compared, so T must be the type the tag is defined with.
template <typename T>
bool nightVisionTag(camera_metadata* meta, int tag, T* out) {
    void* data = nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, tag, &data) != 0 || data == nullptr) return false;
    std::memcpy(out, data, sizeof(T));
    return true;
}

// Does the same for a vendor tag looked up by name. Callers rely on out staying unchanged on a
// miss.
template <typename T>
bool nightVisionVendorTag(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, T* out) {
    const void* data = readVendorRecord(meta, tags, name, sizeof(T));
    if (data == nullptr) return false;
    std::memcpy(out, data, sizeof(T));
    return true;
}

// The steady clock is used because a change of the wall clock would distort the measured time.
long long microsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

// Binds the symbols in order; a missing one closes the library and fails.
bool bindNightVisionSymbols(void*& library, const char* const* names, void** slots, int count) {
    // Slot i receives the symbol names[i], so callers pick the functions out by position. The
    // handle is passed by reference so that the caller's copy becomes null on failure.
    for (int i = 0; i < count; ++i) {
        slots[i] = dizfs::dlsym(library, names[i]);
        if (slots[i] == nullptr) {
            DIZ_LOGE(ALGO_NIGHT_VISION, "%s: can't load sym %s", "doLoadlib", names[i]);
            dizfs::dlclose(library);
            library = nullptr;
            return false;
        }
    }
    return true;
}

}  // namespace

DIZNightVisionNode* DIZNightVisionNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZNightVisionNode>(
        info, kNvFile, __LINE__, [](DIZNightVisionNode* node, DIZNodeCreateInfo* record) { return node->initialize(record); });
}

DIZAlgoNode* DIZNightVisionNodeCreate(DIZNodeCreateInfo* info) { return DIZNightVisionNode::create(info); }

DIZNightVisionNode::~DIZNightVisionNode() = default;

// The stream kind changes only the log line; a null info is logged as preview and passed to the
// base class.
int DIZNightVisionNode::initialize(DIZNodeCreateInfo* info) {
    if (info != nullptr && info->streamKind == 2) {
        DIZ_LOGI(ALGO_NIGHT_VISION, "DIZNightVisionNode initialize video ");
    } else {
        DIZ_LOGI(ALGO_NIGHT_VISION, "DIZNightVisionNode initialize preivew");
    }
    return DIZAlgoNode::init(info);
}

// Opens both libraries and resolves three functions from each. The members are assigned only after
// all six are found, so a failure leaves no half-filled set behind.
bool DIZNightVisionNode::loadLibraries() {
    const auto start = std::chrono::steady_clock::now();
    void* nv = dizfs::dlopen(kNvLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (nv == nullptr) {
        DIZ_LOGE(ALGO_NIGHT_VISION, "dlopen libnightvision.so failed %s", dlerror());
        return false;
    }
    const char* const nvNames[] = {"nvInit", "nvProcessFrame", "nvDeinit"};
    void* nvSlots[3] = {};
    if (!bindNightVisionSymbols(nv, nvNames, nvSlots, 3)) return false;
    void* dh = dizfs::dlopen(kDehazeLibrary, RTLD_LAZY | RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (dh == nullptr) {
        DIZ_LOGE(ALGO_NIGHT_VISION, "dlopen libtavro_dehaze_module.so failed %s", dlerror());
        return false;
    }
    const char* const dhNames[] = {"dhInit", "dhProcessFrame", "dhDeinit"};
    void* dhSlots[3] = {};
    if (!bindNightVisionSymbols(dh, dhNames, dhSlots, 3)) return false;
    // The indices follow the order of nvNames and dhNames above; reordering a list without these
    // lines would cast a function to the wrong type.
    nvInit = reinterpret_cast<NvInitFn>(nvSlots[0]);
    nvProcessFrame = reinterpret_cast<NvProcessFn>(nvSlots[1]);
    nvDeinit = reinterpret_cast<DeinitFn>(nvSlots[2]);
    dhInit = reinterpret_cast<DhInitFn>(dhSlots[0]);
    dhProcessFrame = reinterpret_cast<DhProcessFn>(dhSlots[1]);
    dhDeinit = reinterpret_cast<DeinitFn>(dhSlots[2]);
    // The night vision library stays mapped (RTLD_NODELETE); the dehaze handle is the one kept.
    m_libHandle = dh;
    DIZ_LOGI(ALGO_NIGHT_VISION, "load lib time: %d", int(microsSince(start)));
    return true;
}

// Prepares the node for a stream. A failed load still returns 0: the node stays in the pipeline,
// and doProcess hands its frames on untouched.
int DIZNightVisionNode::doInit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_NIGHT_VISION, "E");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_NIGHT_VISION, "input param is NULL");
        return -22;
    }
    DIZAlgoNode::doInit(frame);
    // Clears values left from an earlier stream. This matters because getAlgoMetaData keeps the
    // previous exposure, gain and lux when a tag is missing.
    std::memset(&m_nvFrame, 0, sizeof(m_nvFrame));
    std::memset(&m_dehaze, 0, sizeof(m_dehaze));
    m_previewWidth = frame->streamGeometry[0];
    m_previewHeight = frame->streamGeometry[1];
    DIZ_LOGI(ALGO_NIGHT_VISION, "App Pass input w:%d,h:%d", m_previewWidth, m_previewHeight);
    // Loading is skipped if the libraries are still bound, but the init calls below run each time
    // because the preview size may differ.
    if (!m_loaded) {
        AutoMemCalculator memory("nightVisionNode");
        m_loaded = loadLibraries();
    }
    if (m_loaded) {
        NightVisionInitInfo info{};
        info.width = m_previewWidth;
        info.height = m_previewHeight;
        nvInit(&info);
        dhInit(m_previewWidth, m_previewHeight, 48, 0.001f);
    }
    // Tuning switches of the libraries, not debug switches: read whatever the property switch says.
    m_isReadFromFile = nodeProperty("persist.camera.dehaze.tunning", 0) != 0;
    // Both libraries are on unless their property is set to 0, while reading the tuning file is
    // off unless asked for.
    m_enableDH = nodeProperty("persist.camera.dehaze.enable", 1) != 0;
    m_enableNV = nodeProperty("persist.camera.nv.enable", 1) != 0;
    DIZ_LOGI(ALGO_NIGHT_VISION, "[TZ_NV] m_isReadFromFile() is %d, m_enableDH %d, m_enableNV %d", m_isReadFromFile,
             m_enableDH, m_enableNV);
    m_lastFrameIndex = 0;
    DIZ_LOGI(ALGO_NIGHT_VISION, "X");
    return 0;
}

// Fills m_nvFrame from the first input image. Missing values are treated differently: sensitivity
// and boost become 0, the focal length gets a fixed fallback, and exposure, gain and lux keep what
// the previous frame left.
void DIZNightVisionNode::getAlgoMetaData(AlgoPreviewProcessData* frame) {
    camera_metadata* meta = frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
    int64_t exposureNs = 0;
    // Nanoseconds become whole microseconds, so 33333333 is stored as 33333.
    if (nightVisionTag(meta, ANDROID_SENSOR_EXPOSURE_TIME, &exposureNs)) m_nvFrame.exposureUs = exposureNs / 1000;
    DIZ_LOGD(ALGO_NIGHT_VISION, "getEISAlgoMetaData m_exposureTime is:%lld", static_cast<long long>(m_nvFrame.exposureUs));
    int32_t sensitivity = 0;
    int32_t boost = 0;
    if (!nightVisionTag(meta, ANDROID_SENSOR_SENSITIVITY, &sensitivity)) {
        DIZ_LOGE(ALGO_NIGHT_VISION, "ANDROID_SENSOR_SENSITIVITY is NULL!");
        sensitivity = 0;
    }
    if (!nightVisionTag(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost)) {
        DIZ_LOGE(ALGO_NIGHT_VISION, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!");
        boost = 0;
    }
    // The boost is a percentage: sensitivity 800 with boost 200 gives 1600. The product is formed
    // in 64 bits so that it cannot overflow before the division. If either tag is missing the
    // result is 0.
    m_nvFrame.iso = int32_t(int64_t(sensitivity) * boost / 100);
    float focal = 0.0f;
    if (!nightVisionTag(meta, ANDROID_LENS_FOCAL_LENGTH, &focal)) {
        DIZ_LOGE(ALGO_NIGHT_VISION, "ANDROID_LENS_FOCAL_LENGTH is NULL!");
        focal = 1.65f;
    }
    m_nvFrame.focalLength = focal;
    if (nightVisionVendorTag(meta, frame->vendorTagMap, "com.qti.stats_control.drc_gain", &m_nvFrame.drcGain)) {
        DIZ_LOGD(ALGO_NIGHT_VISION, "current drcGain:%f", double(m_nvFrame.drcGain));
    } else {
        DIZ_LOGD(ALGO_NIGHT_VISION, "current drcGain is null");
    }
    if (nightVisionVendorTag(meta, frame->vendorTagMap, "com.qti.chi.statsaec.AecLux", &m_nvFrame.aecLux)) {
        DIZ_LOGD(ALGO_NIGHT_VISION, "AecLux:%f", double(m_nvFrame.aecLux));
    } else {
        DIZ_LOGD(ALGO_NIGHT_VISION, "AecLux is null");
    }
    void* blob = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    if (meta != nullptr && frame->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(meta, *frame->vendorTagMap, kGyroTag, &blob, &count, &elementSize) == 0 &&
        blob != nullptr) {
        DIZ_LOGV(ALGO_NIGHT_VISION, "get gyro success");
        // The blob's size in bytes is the element count times the element size. The pointers set
        // below refer to m_gyro, a member, so they stay valid during nvProcessFrame, but the next
        // frame overwrites the samples.
        readNightVisionGyro(blob, count * elementSize, &m_gyro);
        m_nvFrame.gyroCount = m_gyro.count;
        m_nvFrame.gyroTimestamps = m_gyro.timestamps;
        m_nvFrame.gyroX = m_gyro.x;
        m_nvFrame.gyroY = m_gyro.y;
        m_nvFrame.gyroZ = m_gyro.z;
    } else {
        DIZ_LOGE(ALGO_NIGHT_VISION, "get gyro failed");
        // A null blob resets m_gyro, so no samples of an earlier frame remain behind the null
        // pointers.
        readNightVisionGyro(nullptr, 0, &m_gyro);
        m_nvFrame.gyroCount = 0;
        m_nvFrame.gyroTimestamps = nullptr;
        m_nvFrame.gyroX = m_nvFrame.gyroY = m_nvFrame.gyroZ = nullptr;
    }
    m_nvFrame.cameraId = frame->cameraId;
}

// Runs for every frame, so an edited tuning file takes effect on the next one. It must follow
// getAlgoMetaData, whose results are copied in at the end.
void DIZNightVisionNode::getDehazeParams() {
    DIZ_LOGI(ALGO_NIGHT_VISION, "E");
    if (m_isReadFromFile) {
        FILE* file = dizfs::fopen(kDehazeTuning, "r");
        if (file == nullptr) {
            DIZ_LOGE(ALGO_NIGHT_VISION, "[TZ_NV] dehaze tuning open fail, errno = %d, reason = %s", errno,
                     std::strerror(errno));
        } else {
            // 15 is the full number of entries. A shorter read is only logged, and the values read
            // so far are used together with the older ones.
            if (readDehazeTuning(file, &m_dehaze) != 15) DIZ_LOGE(ALGO_NIGHT_VISION, "Reading error in fscanf");
            const DehazeLibConfig& c = m_dehaze;
            DIZ_LOGI(ALGO_NIGHT_VISION,
                     "[TZ_NV] dehaze tuning parameters,inputDeHazeWeight = %f, inputGaussianMean = %f,inputGaussianSdv = "
                     "%f, inputGaussianScale = %f, dehazeList0 = %f, dehazeList1 = %f, dehazeList2 = %f, luxIdxList0 = "
                     "%f, luxIdxList1 = %f,luxIdxList2 = %f,gaussianscaleList0 = %f, gaussianscaleList1 = %f, "
                     "gaussianscaleList2 = %f, darkenhancement_gamma = %f ,darkenhancement_scale = %f",
                     c.inputDeHazeWeight, c.inputGaussianMean, c.inputGaussianSdv, c.inputGaussianScale,
                     double(c.dehazeList[0]), double(c.dehazeList[1]), double(c.dehazeList[2]), double(c.luxIdxList[0]),
                     double(c.luxIdxList[1]), double(c.luxIdxList[2]), double(c.gaussianscaleList[0]),
                     double(c.gaussianscaleList[1]), double(c.gaussianscaleList[2]), c.darkenhancement_gamma,
                     c.darkenhancement_scale);
            std::fclose(file);
        }
    } else {
        setDehazeDefaults(&m_dehaze);
    }
    // These five come from the frame and not from the tuning, so both branches need them.
    m_dehaze.exposureUs = m_nvFrame.exposureUs;
    m_dehaze.focalLength = m_nvFrame.focalLength;
    m_dehaze.iso = m_nvFrame.iso;
    m_dehaze.aecLux = m_nvFrame.aecLux;
    m_dehaze.drcGain = m_nvFrame.drcGain;
}

void DIZNightVisionNode::dumpFrame(const void* data, int frameId, int stride, int scanline, const char* stage) const {
    char name[512];  // a longer name is cut at 511 characters; no other limit is known
    std::snprintf(name, sizeof(name), "%sNightVision_%d_%dx%d_%s_nv12.yuv", DIZDump::getDumpPath().c_str(), frameId,
                  stride, scanline, stage);
    const int fd = dizfs::open(name, O_RDWR | O_CREAT, 0644);
    if (fd < 0) return;
    // Full-size luma plus half as much chroma: 1920 by 1080 gives 3110400 bytes. The chroma is
    // taken to follow the luma directly in memory.
    const size_t bytes = size_t(stride) * size_t(scanline) * 3 / 2;
    if (::write(fd, data, bytes) != ssize_t(bytes)) DIZ_LOGW(ALGO_NIGHT_VISION, "dump %s short", name);
    ::close(fd);
}

// Processes one frame in place. After the null check each path returns 0 and hands the frame on
// once if there is a pipeline, so a skipped frame does not hold up the preview.
int DIZNightVisionNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_NIGHT_VISION, "E");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_NIGHT_VISION, "input param is NULL");
        return -22;
    }
    const int rc = DIZCmdThread::bindCpuCores(0xFF);
    DIZ_LOGI(ALGO_NIGHT_VISION, "[TZ_NV] process CPU Lock rc = %d ", rc);
    // Read for each frame, so dumps can be switched on while the preview is running.
    m_dump = nodeDebugProperty("persist.camera.NV.dumpData", 0) != 0;
    const float threshold = nightVisionFloatProperty("persist.camera.NV.lux_value", 300.0f);
    getAlgoMetaData(frame);
    getDehazeParams();
    // The comparison includes equality: with the default of 300, a value of 300.0 is skipped and
    // 300.5 is processed. After doInit the lux value is 0, so frames are skipped until the tag
    // first arrives, unless the threshold is negative.
    if (m_nvFrame.aecLux <= threshold) {
        DIZ_LOGI(ALGO_NIGHT_VISION, "Lux %f is less than threshold %f, don't process NV: X", double(m_nvFrame.aecLux),
                 double(threshold));
        if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
        return 0;
    }
    if (!m_loaded || frame->inputImages.empty()) {
        if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
        return 0;
    }
    image_info_t& input = frame->inputImages[0];
    NodeBufferLock lock(input.imageBuffer, 51);
    if (!lock.ok()) {
        DIZ_LOGE(ALGO_NIGHT_VISION, "lock of frame %d failed, not processed", frame->frameNumber);
        if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
        return 0;
    }
    DizBufferPlanes& planes = lock.planes();
    // A gap is only logged. Skipped frames do not update m_lastFrameIndex, so the first processed
    // frame after them shows up here too.
    if (frame->frameNumber != m_lastFrameIndex + 1)
        DIZ_LOGV(ALGO_NIGHT_VISION, "lastId %d, curId %d", m_lastFrameIndex, frame->frameNumber);
    const int stride = int(planes.planes[0].rowStride);
    const int scanline = int(planes.planes[0].scanline);
    DIZ_LOGI(ALGO_NIGHT_VISION, "FrameId %d, rowStride %d, colStride %d w %d h %d size %d", frame->frameNumber, stride,
             scanline, planes.width, planes.height, planes.size);
    DIZ_LOGI(ALGO_NIGHT_VISION, "stride %d, height %d", stride, scanline);
    auto* luma = static_cast<uint8_t*>(planes.planes[0].data);
    NightVisionImage image{};
    image.luma = luma;
    // Chroma is located from the stride and scanline of plane 0, not from a second plane: 1920 by
    // 1080 puts it 2073600 bytes after the luma.
    image.chroma = luma + size_t(stride) * size_t(scanline);
    image.stride = stride;
    image.scanline = scanline;
    const auto start = std::chrono::steady_clock::now();
    const int frameId = int(input.frameId);
    if (m_dump) dumpFrame(luma, frameId, stride, scanline, "before");
    if (m_enableNV) {
        nvProcessFrame(&m_nvFrame, &image);
        if (m_dump) dumpFrame(luma, frameId, stride, scanline, "after");
    }
    if (m_enableDH) {
        // Source and destination are the same buffer, so this works on the output of
        // nvProcessFrame when both are enabled. The call carries no image size; that was given to
        // dhInit.
        dhProcessFrame(luma, luma, &m_dehaze);
        if (m_dump) dumpFrame(luma, frameId, stride, scanline, "dehaze");
    }
    DIZ_LOGI(ALGO_NIGHT_VISION, "process time: %d", int(microsSince(start)));
    // Unlocking comes before delivery, so the next user receives the buffer after the writes here
    // have ended.
    lock.unlock();
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    m_lastFrameIndex = frame->frameNumber;
    DIZ_LOGI(ALGO_NIGHT_VISION, "X");
    return 0;
}

int DIZNightVisionNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZAlgoNode::doUninit(frame);
    // m_loaded implies that all six functions are bound, so both can be called here without a
    // test. They must run before the handle is closed and the pointers are cleared.
    if (m_loaded) {
        nvDeinit();
        dhDeinit();
        if (m_libHandle != nullptr) dizfs::dlclose(m_libHandle);
        m_libHandle = nullptr;
        nvInit = nullptr;
        nvProcessFrame = nullptr;
        nvDeinit = nullptr;
        dhInit = nullptr;
        dhProcessFrame = nullptr;
        dhDeinit = nullptr;
        // Makes the next doInit load the libraries and bind the functions again.
        m_loaded = false;
    }
    m_lastFrameIndex = 0;
    return 0;
}

}  // namespace android
