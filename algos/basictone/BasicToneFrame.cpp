#include "basictone/BasicToneFrame.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "singleblur/CaptureFaces.h"
#include "DIZTimeCalculater.h"
#include "faceinfo/FaceGroupPhoto.h"

namespace android {
namespace basictone {

namespace {

constexpr uint64_t kToneLockUsage = 0x33;
constexpr uint64_t kToneAllocUsage = 0x20003;

const params_list_t& toneAttrs() { return stepinput::oneEmptyEntry(); }

bool supportedFormat(uint32_t format) {
    return format == DIZ_FMT_NV21 || format == DIZ_FMT_YCBCR_420_888 || format == DIZ_FMT_P010 || format == kFormatP010Qc;
}

}  // namespace

int registerObject(Generation& g, AlgoProcessData* data, const char* algoName,
                   const std::function<DIZAlgoBase_V2*()>& make,
                   const std::function<int(DIZAlgoBase_V2*, int)>& init) {
    std::lock_guard<std::mutex> lock(g.mutex);
    DIZ_LOGI(ALGO_BASIC_TONE, "E, gInitCnt: %d", g.count.load());
    const int32_t before = g.count.fetch_add(1);
    if (before != 0 || g.object != nullptr) {
        DIZ_LOGI(ALGO_BASIC_TONE, "X, nothing need to do");
        return 0;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_BASIC_TONE, "AlgoProcessData is null, return");
        return -1;
    }
    AutoMemCalculator memory("basictone Register");
    DIZTraceScope trace("doBasicToneRegister");
    g.object = make();
    if (g.object == nullptr) {
        DIZ_LOGE(ALGO_BASIC_TONE, "basicTonePtr is nullptr, please check!");
        return -1;
    }
    // A library that does not load leaves the object without entries; every frame then fails.
    g.object->loadAlgoAPI(kLibrary, algoName);
    const int logLevel = stepinput::propertyInt("persist.vendor.tavro.basic.tone.loglevel", 1);
    return init(g.object, logLevel);
}

int unregisterObject(Generation& g) {
    std::lock_guard<std::mutex> lock(g.mutex);
    DIZ_LOGI(ALGO_BASIC_TONE, "E, gInitCnt: %d", g.count.load());
    int32_t before = g.count.load();
    // An unregister without a register leaves the count at 0.
    while (before > 0 && !g.count.compare_exchange_weak(before, before - 1)) {
    }
    if (before != 1 || g.object == nullptr) {
        DIZ_LOGI(ALGO_BASIC_TONE, "X, nothing need to do");
        return 0;
    }
    const int uninit = g.object->uninitAlgo(nullptr);
    if (uninit != 0) DIZ_LOGE(ALGO_BASIC_TONE, "basicTone uninit failed, ret %d", uninit);
    const int unload = g.object->unLoadAlgoAPI();
    if (unload != 0) DIZ_LOGE(ALGO_BASIC_TONE, "basicTone unload failed, ret %d", unload);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(g.object, dizBaseName(__FILE__), __LINE__));
    delete g.object;
    g.object = nullptr;
    DIZ_LOGI(ALGO_BASIC_TONE, "X");
    return unload;
}

void trackObject(DIZAlgoBase_V2* object, size_t size) {
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(object, size, dizBaseName(__FILE__), __LINE__));
}

int lockedEntry(Generation& g, const char* enter, const char* leave, const std::function<int()>& body) {
    DIZ_LOGI(ALGO_BASIC_TONE, "%s", enter);
    std::lock_guard<std::mutex> lock(g.mutex);
    const int ret = body();
    DIZ_LOGI(ALGO_BASIC_TONE, "%s", leave);
    return ret;
}

int checkRun(DIZAlgoBase_V2* object, AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BASIC_TONE, "E");
    if (object == nullptr) {
        DIZ_LOGE(ALGO_BASIC_TONE, "basicTonePtr is nullptr, please check!");
        return kInvalid;
    }
    if (data == nullptr) {
        DIZ_LOGE(ALGO_BASIC_TONE, "param is nullptr, please check!");
        return kInvalid;
    }
    return 0;
}

int reportRun(int ret) {
    if (ret != 0) DIZ_LOGE(ALGO_BASIC_TONE, "do 3dlut process failed");
    else DIZ_LOGI(ALGO_BASIC_TONE, "X");
    return ret;
}

int intParam(AlgoProcessData* data, const char* key, int def) {
    return data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>(key, def) : def;
}

bool boolParam(AlgoProcessData* data, const char* key, bool def) {
    return data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->get<bool>(key, def) : def;
}

int processType(AlgoProcessData* data, bool log) {
    const std::string key = "process_type" + std::to_string(gettid());
    const int type = intParam(data, key.c_str(), 0);
    if (log) DIZ_LOGI(LOGIC, "get processType: %s, %d", key.c_str(), type);
    return type;
}

const void* tag(AlgoProcessData* data, const char* name, size_t minCount) {
    void* value = nullptr;
    size_t count = 0;
    if (data == nullptr || data->logicMeta[0] == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, name, &value, &count) != 0 ||
        count < minCount)
        return nullptr;
    return value;
}

void readLuxAndCct(AlgoProcessData* data, int32_t& lux, int32_t& cct) {
    if (const void* v = tag(data, "com.tavro.rawhdr.isp.luxindex")) {
        lux = captureface::saturatingInt(*static_cast<const float*>(v));
        DIZ_LOGI(ALGO_BASIC_TONE, "get LuxIndex: %d", lux);
    } else {
        DIZ_LOGI(ALGO_BASIC_TONE, "com.tavro.rawhdr.isp.luxindex is NULL");
        if (const void* aec = tag(data, "com.qti.chi.statsaec.AecLux")) {
            lux = captureface::saturatingInt(*static_cast<const float*>(aec) + 0.5f);
            DIZ_LOGI(ALGO_BASIC_TONE, "get LuxIndex: %d", lux);
        } else {
            DIZ_LOGI(ALGO_BASIC_TONE, "com.qti.chi.statsaec.AecLux is NULL");
        }
    }
    if (const void* v = tag(data, "com.tavro.pf.colortemperature")) {
        cct = *static_cast<const int32_t*>(v);
        DIZ_LOGI(ALGO_BASIC_TONE, "get cct: %d", cct);
    } else {
        DIZ_LOGE(ALGO_BASIC_TONE, "get com.tavro.pf.colortemperature is null");
    }
}

uint8_t vignetteFlag(AlgoProcessData* data) {
    const bool mode = data->capMode == 33 || data->capMode == 7;
    return mode && boolParam(data, "master_mode_vignette", true) ? 1 : 0;
}

void logVignette(uint8_t flag, const DizBufferPlanes& in) {
    DIZ_LOGI(ALGO_BASIC_TONE, "vigFlag: %d, (w, h): (%d, %d), rowPitch:%d, slicePitch: %d", flag, int(in.width),
             int(in.height), int(in.planes[0].rowStride), int(in.planes[0].scanline));
}

int32_t physicId(AlgoProcessData* data) {
    const int32_t id = data->physicCameraId;
    return id >= 2 && id <= 4 ? id - 1 : 0;
}

bool hasStage(const Stages& stages, const char* name) {
    for (const std::string& s : stages)
        if (s == name) return true;
    return false;
}

FrameRun::FrameRun(DIZAlgoBase_V2* object, AlgoProcessData* data, int callerKind, int frameIndex)
    : mObject(object), mData(data), mCallerKind(callerKind), mFrame(frameIndex) {}

FrameRun::~FrameRun() { releaseAll(); }

void FrameRun::releaseAll() {
    if (mInLocked) camDizBufferUnlock(mInBuffer, 0, toneAttrs());
    mInLocked = false;
    if (mInImage != nullptr) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mInImage, dizBaseName(__FILE__), __LINE__));
        delete mInImage;
        mInImage = nullptr;
    }
    if (mOutBuffer != nullptr) DIZMemTrace::HardwareBuff::release(mOutBuffer, dizBaseName(__FILE__), __LINE__);
    mOutBuffer = nullptr;
}

int FrameRun::lockInput() {
    if (mFrame < 0 || mFrame >= AlgoProcessData::kMaxBuffers) return kInvalid;
    mInBuffer = mData->dizInputBuff[mFrame].imageBuffer;
    mInput.reset();
    if (mInBuffer == nullptr || camDizBufferLockPlanes(mInBuffer, mInput, kToneLockUsage, -1, toneAttrs()) != 0) {
        DIZ_LOGE(ALGO_BASIC_TONE, "lock input buffer failed");
        return kInvalid;
    }
    mInLocked = true;
    if (!supportedFormat(mInput.format)) {
        DIZ_LOGE(ALGO_BASIC_TONE, "inputbuffer format not support");
        return kInvalid;
    }
    if (mData->pParamsHolder != nullptr) mTitle = mData->pParamsHolder->getValue("picture_title");
    return 0;
}

int FrameRun::walkStages(const Stages& stages, const std::function<void(int)>& handler) {
    static const char* const kNames[3] = {"lmt", "odt", "vig"};
    for (const std::string& stage : stages) {
        int which = -1;
        for (int k = 0; k < 3 && stage.size() == 3; ++k)
            if (stage == kNames[k]) which = k;
        if (which < 0) {
            DIZ_LOGE(ALGO_BASIC_TONE, "process algo type not support");
            return kInvalid;
        }
        handler(which);
    }
    return 0;
}

int FrameRun::prepareInput(const std::function<void(int32_t)>& orientation) {
    mInImage = new DIZAlgoBase_V2::Image();
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(mInImage, sizeof(DIZAlgoBase_V2::Image), dizBaseName(__FILE__), __LINE__));
    std::memcpy(mInImage->reserved160, &mInBuffer, sizeof(mInBuffer));
    mObject->getOrientation(mData, mInImage->orientation);
    if (orientation) orientation(mInImage->orientation);
    const int ret = mObject->prepareImage(&mInput, mInImage, mData, 0);
    if (ret != 0) {
        DIZ_LOGE(ALGO_BASIC_TONE, "prepare input image fail, ret: %d", ret);
        return kInvalid;
    }
    mInputs.image = mInImage;
    mInputs.imageNum = 0;
    return 0;
}

int FrameRun::prepareOutput(uint32_t width, uint32_t height, uint32_t format) {
    if (DIZMemTrace::HardwareBuff::allocate(width, height, format, &mOutBuffer, kToneAllocUsage, "basictone",
                                            dizBaseName(__FILE__), __LINE__) != 0 ||
        mOutBuffer == nullptr) {
        mOutBuffer = nullptr;
        DIZ_LOGE(ALGO_BASIC_TONE, "allocate out buffer fail, %ux%u format %u", width, height, format);
        return kInvalid;
    }
    mOutput.reset();
    int ret = camDizBufferLockPlanes(mOutBuffer, mOutput, kToneLockUsage, -1, toneAttrs());
    if (ret == 0) {
        std::memcpy(mOutImage.reserved160, &mOutBuffer, sizeof(mOutBuffer));
        ret = mObject->prepareImage(&mOutput, &mOutImage, mData, 0);
        camDizBufferUnlock(mOutBuffer, 0, toneAttrs());
    }
    if (ret != 0) {
        DIZ_LOGE(ALGO_BASIC_TONE, "prepare out image fail, ret: %d", ret);
        return kInvalid;
    }
    return 0;
}

int FrameRun::process(void* param, void* output) {
    const int ret = mObject->processImage(&mInputs, &mOutImage, param, output, nullptr, TIME_PROCESS_NONE);
    if (ret != 0) {
        DIZ_LOGE(ALGO_BASIC_TONE, "process image fail, ret: %d", ret);
        return kInvalid;
    }
    return 0;
}

void FrameRun::commit() {
    camDizBufferUnlock(mInBuffer, 0, toneAttrs());
    mInLocked = false;
    DIZMemTrace::HardwareBuff::release(mInBuffer, dizBaseName(__FILE__), __LINE__);
    mData->dizInputBuff[mFrame].imageBuffer = mOutBuffer;
    mOutBuffer = nullptr;
    mInBuffer = nullptr;
    releaseAll();
}

void FrameRun::relockInput(const std::function<void(void*)>& whileUnlocked) {
    camDizBufferUnlock(mInBuffer, 0, toneAttrs());
    mInLocked = false;
    whileUnlocked(mInBuffer);
    mInput.reset();
    mInLocked = camDizBufferLockPlanes(mInBuffer, mInput, kToneLockUsage, -1, toneAttrs()) == 0;
}

void FrameRun::dump(const char* prefix, const Stages& stages, const std::string& suffix, DizBufferPlanes& image) {
    if (stepinput::propertyInt("persist.vendor.tavro.basic.tone.dump", 0) == 0) return;
    std::string tagText = std::string(prefix) + "_";
    for (const std::string& s : stages) tagText += s;
    tagText += suffix + (mCallerKind == 0 ? "_capture" : "_ref");
    char name[256] = {};
    // The title names a file only when it is a plain file name.
    if (faceinfo::safeDumpName(mTitle)) std::snprintf(name, sizeof(name), "%s", mTitle.c_str());
    else getFormatTime(name, sizeof(name));
    const bool p010 = image.format == DIZ_FMT_P010 || image.format == kFormatP010Qc;
    const std::string folder = DIZDump::getDumpPath();
    createDumpDirectory(folder + "basicTone/");
    char file[256] = {};
    std::snprintf(file, sizeof(file), p010 ? "%sbasicTone/%s_%dx%d_%d_%s.p010_lsb" : "%sbasicTone/%s_%dx%d_%d_%s.yuv",
                  folder.c_str(), name, int(image.planes[0].rowStride), int(image.planes[0].scanline), mFrame,
                  tagText.c_str());
    DIZ_LOGI(ALGO_BASIC_TONE, "begin dump");
    DIZDump::dumpImage(file, image.planes[0].data, image.size);
    DIZ_LOGI(ALGO_BASIC_TONE, "end dump");
}

}  // namespace basictone
}  // namespace android
