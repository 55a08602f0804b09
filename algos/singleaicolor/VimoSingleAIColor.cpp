#include "singleaicolor/VimoSingleAIColor.h"

#include <memory>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libstblur_api.so";
constexpr const char* kPortraitLut = "/odm/etc/camera/singleblur/singlut_portrait.png";
constexpr const char* kBackgroundLut = "/odm/etc/camera/singleblur/singlut_background.png";
constexpr uint64_t kLockUsage = 51;

}  // namespace

namespace singleaicolor {
captureblur::Estimate& estimate() {
    static captureblur::Estimate figures;
    return figures;
}
}  // namespace singleaicolor

AiColorAlgo& AiColorAlgo::getInstance() {
    static AiColorAlgo instance;
    return instance;
}

int AiColorAlgo::AiColorLoadlib() {
    const captureblur::Entry entries[] = {
        {"captureBlurInit", reinterpret_cast<void**>(&m_ops.captureBlurInit)},
        {"captureBlurGetVersion", reinterpret_cast<void**>(&m_ops.captureBlurGetVersion)},
        {"captureBlur", &m_ops.captureBlur},
        {"captureFaceBlur", &m_ops.captureFaceBlur},
        {"captureFaceEffect", reinterpret_cast<void**>(&m_ops.captureFaceEffect)},
        {"captureFaceBlurGradual", &m_ops.captureFaceBlurGradual},
        {"captureFaceBlurSplit", &m_ops.captureFaceBlurSplit},
        {"captureFaceBlurGradualSplit", &m_ops.captureFaceBlurGradualSplit},
        {"captureBlurSetParam", &m_ops.captureBlurSetParam},
        {"captureBlurRelease", reinterpret_cast<void**>(&m_ops.captureBlurRelease)},
        {"captureBlurSetDebug", &m_ops.captureBlurSetDebug},
    };
    return captureblur::loadLibrary(diztag::ALGO_SINGLEAICOLOR, kLibrary, &mLib.library, entries,
                                    sizeof(entries) / sizeof(entries[0]));
}

int AiColorAlgo::init(AlgoProcessData*) {
    AutoMemCalculator meter("singleAicolor");
    DIZTraceScope trace("singleAIColorRegister");
    return captureblur::initLibrary(diztag::ALGO_SINGLEAICOLOR, mLib, [] { return getInstance().AiColorLoadlib(); },
                                    m_ops.captureBlurInit, m_ops.captureBlurGetVersion);
}

int AiColorAlgo::process(AlgoProcessData* data) {
    const int64_t start = getPresentTime();
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_SINGLEAICOLOR, "metaAddr is NULL");
        return -1;
    }
    // Never call an unbound entry or the library without a handle.
    if (mLib.library == nullptr || mLib.handle == nullptr || m_ops.captureFaceEffect == nullptr) {
        DIZ_LOGE(ALGO_SINGLEAICOLOR, "library not ready, do not do the ai color");
        return -1;
    }
    DIZTraceScope trace("singleAIColorProcess");
    PlatformFaceROIInfo record{};
    size_t count = 0;
    // The first 12072 bytes of the entry, whatever its count; a shorter entry holds no whole record.
    const captureface::FaceEntry entry =
        captureface::readFaceEntry(data, meta, &record, &count, captureface::FaceSize::AtLeast);
    if (entry != captureface::FaceEntry::Present) {
        record = PlatformFaceROIInfo{};
        DIZ_LOGE(ALGO_SINGLEAICOLOR, "com.tavro.PlatformFaceROIInfoDIZ is null");
    }
    const uint32_t faces = captureface::faceCount(record);
    FaceEffectSettings settings{};
    settings.mode = faces > 0 ? 4 : 3;
    DIZ_LOGI(ALGO_SINGLEAICOLOR, "singleAIColor mode is %d", settings.mode);
    std::unique_ptr<int32_t[]> arrays[5];
    for (auto& a : arrays) a.reset(new int32_t[faces > 0 ? faces : 1]());
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_SINGLEAICOLOR, "lock input buffer failed");
        return -1;
    }
    if (faces > 0)
        captureblur::scaleFaces(record, faces, planes.width, planes.height, arrays[0].get(), arrays[1].get(),
                                arrays[2].get(), arrays[3].get(), arrays[4].get());
    const int angle = captureblur::faceAngle(record.roll[0]);
    settings.ratio = 0.7f;
    settings.strength = captureblur::blurStrength(data);
    settings.portraitLut = kPortraitLut;
    settings.backgroundLut = kBackgroundLut;
    const int ret = m_ops.captureFaceEffect(mLib.handle, static_cast<uint8_t*>(planes.planes[0].data), 3,
                                            int(planes.width), int(planes.height), int(planes.planes[0].rowStride),
                                            int(planes.planes[0].scanline), angle, int(faces), arrays[0].get(),
                                            arrays[1].get(), arrays[2].get(), arrays[3].get(), arrays[4].get(),
                                            &settings);
    if (ret == 0)
        DIZ_LOGI(ALGO_SINGLEAICOLOR, "captureFaceBlur ai color OK!");
    else
        DIZ_LOGE(ALGO_SINGLEAICOLOR, "captureFaceBlur ai color error!");
    camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    singleaicolor::estimate().lastMs = getPresentTime() - start;
    DIZ_LOGI(ALGO_SINGLEAICOLOR, "singleAIColor process_time %lld ms, X",
             static_cast<long long>(singleaicolor::estimate().lastMs));
    return 0;
}

int AiColorAlgo::unInit(AlgoProcessData*) {
    DIZTraceScope trace("singleAIColorUnregister");
    captureblur::releaseLibrary(mLib, m_ops.captureBlurRelease);
    return 0;
}

int singleAIColorRegister(AlgoProcessData* data) {
    AiColorAlgo& algo = AiColorAlgo::getInstance();
    captureblur::readEstimate(diztag::ALGO_SINGLEAICOLOR, singleaicolor::estimate());
    return algo.init(data);
}

int singleAIColorUnregister(AlgoProcessData* data) { return AiColorAlgo::getInstance().unInit(data); }

int singleAIColorProcess(AlgoProcessData* data) {
    AiColorAlgo& algo = AiColorAlgo::getInstance();
    if (data == nullptr) return -1;
    return algo.process(data);
}

int singleAIColorGetInfoFunc(AlgoInfoData* info) {
    AiColorAlgo::getInstance();
    return captureblur::getInfo(singleaicolor::estimate(), info);
}

int singleAIColorCancel(AlgoProcessData*) { return 0; }

}  // namespace android
