#include "singleblur/VimoSingleBlur.h"

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libstblur_capture_api.so";
constexpr uint64_t kLockUsage = 51;
constexpr int kArrays = 5;

}  // namespace

namespace singleblur {
captureblur::Estimate& estimate() {
    static captureblur::Estimate figures;
    return figures;
}
}  // namespace singleblur

SingleBlurAlgo& SingleBlurAlgo::getInstance() {
    static SingleBlurAlgo instance;
    return instance;
}

int SingleBlurAlgo::singleBlurLoadlib() {
    const captureblur::Entry entries[] = {
        {"captureBlurInit", reinterpret_cast<void**>(&m_ops.captureBlurInit)},
        {"captureBlurGetVersion", reinterpret_cast<void**>(&m_ops.captureBlurGetVersion)},
        {"captureBlur", &m_ops.captureBlur},
        {"captureFaceBlur", reinterpret_cast<void**>(&m_ops.captureFaceBlur)},
        {"captureFaceBlurGradual", &m_ops.captureFaceBlurGradual},
        {"captureFaceBlurSplit", &m_ops.captureFaceBlurSplit},
        {"captureFaceBlurGradualSplit", &m_ops.captureFaceBlurGradualSplit},
        {"captureBlurSetParam", &m_ops.captureBlurSetParam},
        {"captureBlurRelease", reinterpret_cast<void**>(&m_ops.captureBlurRelease)},
        {"captureBlurSetDebug", &m_ops.captureBlurSetDebug},
    };
    return captureblur::loadLibrary(diztag::ALGO_SINGLEBLUR, kLibrary, &mLib.library, entries,
                                    sizeof(entries) / sizeof(entries[0]));
}

int SingleBlurAlgo::init(AlgoProcessData*) {
    AutoMemCalculator meter("singleBlur");
    DIZTraceScope trace("singleBlurRegister");
    return captureblur::initLibrary(diztag::ALGO_SINGLEBLUR, mLib, [] { return getInstance().singleBlurLoadlib(); },
                                    m_ops.captureBlurInit, m_ops.captureBlurGetVersion);
}

int SingleBlurAlgo::process(AlgoProcessData* data) {
    if (m_ops.captureFaceBlur == nullptr) {
        DIZ_LOGE(ALGO_SINGLEBLUR, "m_ops.captureFaceBlur is null, do not do the blur");
        return -1;
    }
    // A library whose model failed to initialise gives no handle to blur with.
    if (mLib.library == nullptr || mLib.handle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEBLUR, "no blur handle, do not do the blur");
        return -1;
    }
    DIZTraceScope trace("singleBlurProcess");
    const int64_t start = getPresentTime();
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_SINGLEBLUR, "metaAddr is NULL");
        return -1;
    }
    PlatformFaceROIInfo record;
    size_t count = 0;
    const captureface::FaceEntry entry = captureface::readFaceEntry(data, meta, &record, &count);
    if (entry != captureface::FaceEntry::Present) {
        DIZ_LOGE(ALGO_SINGLEBLUR, "get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount:%zu fail", count);
    }
    const uint32_t faces = entry == captureface::FaceEntry::Present ? captureface::faceCount(record) : 0;
    if (faces == 0) {
        DIZ_LOGE(ALGO_SINGLEBLUR, "face_num is %d, do not do the blur", 0);
        return -1;
    }
    int32_t* arrays[kArrays] = {};
    for (int32_t*& a : arrays) {
        a = static_cast<int32_t*>(DIZMemTrace::Native::malloc(faces * sizeof(int32_t), dizBaseName(__FILE__), __LINE__));
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    const bool locked = arrays[0] != nullptr && arrays[1] != nullptr && arrays[2] != nullptr &&
                        arrays[3] != nullptr && arrays[4] != nullptr && buffer != nullptr &&
                        camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, stepinput::oneEmptyEntry()) == 0;
    if (locked) {
        captureblur::scaleFaces(record, faces, planes.width, planes.height, arrays[0], arrays[1], arrays[2], arrays[3],
                                arrays[4]);
        const int angle = captureblur::faceAngle(record.roll[0]);
        const float strength = captureblur::blurStrength(data);
        const int ret = m_ops.captureFaceBlur(mLib.handle, static_cast<uint8_t*>(planes.planes[0].data), 3,
                                              int(planes.width), int(planes.height), int(planes.planes[0].rowStride),
                                              int(planes.planes[0].scanline), angle, strength, 0.7f, int(faces),
                                              arrays[0], arrays[1], arrays[2], arrays[3], arrays[4]);
        if (ret == 0)
            DIZ_LOGI(ALGO_SINGLEBLUR, "captureFaceBlur OK!");
        else
            DIZ_LOGE(ALGO_SINGLEBLUR, "captureFaceBlur error!");
        camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    } else {
        DIZ_LOGE(ALGO_SINGLEBLUR, "no face arrays or input buffer, do not do the blur");
    }
    for (int32_t* a : arrays)
        if (a != nullptr) DIZMemTrace::Native::free(a, dizBaseName(__FILE__), __LINE__);
    if (!locked) return -1;
    singleblur::estimate().lastMs = getPresentTime() - start;
    DIZ_LOGI(ALGO_SINGLEBLUR, "singgleBlur process_time %lld ms, X",
             static_cast<long long>(singleblur::estimate().lastMs));
    return 0;
}

int SingleBlurAlgo::unInit(AlgoProcessData*) {
    DIZTraceScope trace("singleBlurUnregister");
    captureblur::releaseLibrary(mLib, m_ops.captureBlurRelease);
    return 0;
}

int singleBlurRegister(AlgoProcessData* data) {
    SingleBlurAlgo& algo = SingleBlurAlgo::getInstance();
    captureblur::readEstimate(diztag::ALGO_SINGLEBLUR, singleblur::estimate());
    return algo.init(data);
}

int singleBlurUnregister(AlgoProcessData* data) { return SingleBlurAlgo::getInstance().unInit(data); }

int singleBlurProcess(AlgoProcessData* data) {
    SingleBlurAlgo& algo = SingleBlurAlgo::getInstance();
    if (data == nullptr) return -1;
    return algo.process(data);
}

int singleBlurGetInfoFunc(AlgoInfoData* info) {
    SingleBlurAlgo::getInstance();
    return captureblur::getInfo(singleblur::estimate(), info);
}

int singleBlurCancel(AlgoProcessData*) { return 0; }

}  // namespace android
