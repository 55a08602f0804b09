#include "rawsr/VimoRawSR.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "supernight/TurboFusionEngine.h"
#include "turbohdr/TurboRawLib.h"

namespace android {

namespace {

// The library's 64-bit statuses and untyped record pointers, as it declares them.
using InitFn = long long (*)(void**, int, int, int, int);
using UninitFn = long long (*)(void**);
using ProcessFn = long long (*)(void*, void*, void*, void*, int, void*, long long, int*, int, int);
using VersionFn = const void* (*)();

struct RawSRLib {
    void* handle;
    void* qnnHandle;
    InitFn init;
    UninitFn uninit;
    rawsr::AddOneInputFn addOneInput;
    ProcessFn process;
    VersionFn getVersion;
};

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_quad_super_resolution_raw.so";
constexpr int kOpenFlags = 4097;  // RTLD_LAZY | RTLD_NODELETE
constexpr int32_t kMsb = 3841;
constexpr int32_t kLsb = 3842;

RawSRLib* gRawSRLib = nullptr;
void* gRawSRHandler = nullptr;
int32_t gOutFormate = kLsb;
const char* gVersionText = nullptr;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

void closeBoth(RawSRLib* lib) {
    if (lib->handle != nullptr) dizfs::dlclose(lib->handle);
    if (lib->qnnHandle != nullptr) dizfs::dlclose(lib->qnnHandle);
    lib->handle = lib->qnnHandle = nullptr;
}

template <typename Fn>
bool bind(void* handle, Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dizfs::dlsym(handle, name));
    if (fn == nullptr) DIZ_LOGE(ALGO_RAWSR, "dlsym: find %s failed!", name);
    return fn != nullptr;
}

// Timed library call: logs "<name> process_time <ms> ms".
template <typename Call>
auto timed(const char* name, Call call) {
    const int64_t start = getPresentTime();
    auto result = call();
    DIZ_LOGI(ALGO_RAWSR, "%s process_time %ld ms", name, long(getPresentTime() - start));
    return result;
}

void dumpInputs(const std::vector<DizBufferPlanes>& planes, const RawSRParam& p) {
    char stamp[128] = {0};
    getFormatTime(stamp, sizeof(stamp));
    for (size_t i = 0; i < planes.size(); ++i) {
        char path[256] = {0};
        std::snprintf(path, sizeof(path), "%srawsr/%s_rawsrdump_%dx%d_%02d.raw", DIZDump::getDumpPath().c_str(), stamp,
                      p.width, p.height, int(i));
        DIZDump::dumpImage(path, planes[i].planes[0].data, planes[i].size);
    }
}

// The library run on the locked inputs; 0 when the output was written, else the failing status.
int64_t runLibrary(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes, void*& output, DizBufferPlanes& out) {
    getRawSRMetaData(data);
    RawSRParam& p = rawsr::param();
    if (gRawSRHandler == nullptr) {
        DIZ_LOGI(ALGO_RAWSR, "RawSR width = %d, height = %d, cameramode = %d, camera_state = %d \n", p.width, p.height,
                 p.cameraMode, 2);
        const int64_t status = timed("ARC_RawSR_Init", [&] {
            return gRawSRLib->init(&gRawSRHandler, p.cameraMode, 2, p.width, p.height);
        });
        if (status != 0) {
            DIZ_LOGE(ALGO_RAWSR, "ARC_RawSR_Init fail, return=%ld\n", long(status));
            // Nothing of a failed init is kept: the next run creates the engine again.
            gRawSRHandler = nullptr;
            return status;
        }
    }
    getInputData(data, planes);
    if (DIZMemTrace::HardwareBuff::allocate(planes[0].width, planes[0].height, 0x7FA30C0A, &output, 0x20003,
                                            dizBaseName(__FILE__), __LINE__) != 0 ||
        output == nullptr) {
        output = nullptr;
        DIZ_LOGE(ALGO_RAWSR, "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed");
        return -1;
    }
    out.reset();
    if (camDizBufferLockPlanes(output, out, 51, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_RAWSR, "outputBuffer lock failed");
        DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
        output = nullptr;
        return -1;
    }
    if (rawsr::dumpSwitch() == 1) dumpInputs(planes, p);
    static RawSRImage image;
    std::memset(&image, 0, sizeof(image));
    image.cameraState = 2;
    image.inputCount = 1;
    image.format = uint32_t(gOutFormate == kMsb ? kMsb : kLsb);
    DIZ_LOGI(ALGO_RAWSR, "output format %s", gOutFormate == kMsb ? "ASVL_PAF_P010_MSB" : "ASVL_PAF_P010_LSB");
    image.width = p.width;
    image.height = p.height;
    image.planes[0] = static_cast<uint8_t*>(out.planes[0].data);
    image.planes[1] = static_cast<uint8_t*>(out.planes[1].data);
    image.pitch[0] = image.pitch[1] = p.pitch;
    image.ev = float(p.rawInfo.ev[0]);
    image.fd = camDizBufferGetFd(output);
    int32_t rect[4] = {0, 0, p.width, p.height};
    const long long size = (long long)(uint32_t(p.width)) | ((long long)(uint32_t(p.height)) << 32);
    const int64_t status = timed("ARC_QSRR_Process", [&] {
        return gRawSRLib->process(gRawSRHandler, &p.faces, &image, &p.camera, p.sceneMode, nullptr, size, rect, 0, 0);
    });
    data->pParamsHolder->setValue("ipe_crop", "1");
    data->pParamsHolder->setValue("crop_stage", "1");
    DIZ_LOGI(ALGO_RAWSR, "outImageRect (%d, %d, %d, %d), crop (0, 0, %d, %d)", rect[0], rect[1], rect[2], rect[3],
             p.width, p.height);
    if (status != 0) {
        DIZ_LOGE(ALGO_RAWSR, "QSRR::ARC_QSRR_Process fail %ld\n", long(status));
        return status;
    }
    DIZ_LOGI(ALGO_RAWSR, "QSRR::ARC_QSRR_Process end, return=%ld \n", long(status));
    if (rawsr::dumpSwitch() != 0) dumpOutImage(out.planes[0].data, out.planes[1].data, p.width * 2, p.height);
    return 0;
}

}  // namespace

namespace rawsr {
RawSRParam& param() {
    static RawSRParam p;
    return p;
}
void* engine() { return gRawSRHandler; }
AddOneInputFn addOneInput() { return gRawSRLib != nullptr ? gRawSRLib->addOneInput : nullptr; }
const char* versionText() { return gVersionText; }
int32_t& dumpSwitch() {
    static int32_t rawdump = 0;
    return rawdump;
}
int32_t& timeEstimate() {
    static int32_t estimate = 2500;
    return estimate;
}
int64_t& lastRunMs() {
    static int64_t last = 2500;
    return last;
}
void freeFaceRects() {
    RawSRFaceInfo& f = param().faces;
    if (f.pFaceRects == nullptr) return;
    DIZMemTrace::Native::free(f.pFaceRects, dizBaseName(__FILE__), __LINE__);
    f.pFaceRects = nullptr;
    DIZ_LOGI(ALGO_RAWSR, "DIZ_MEM_FREE gRawSRFDFaceROIInfo.pFaceRects");
}
}  // namespace rawsr

int rawSRLoadlib() {
    DIZ_LOGI(ALGO_RAWSR, "start load lib");
    RawSRLib* lib = gRawSRLib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_RAWSR, "gRawSRLib not register.");
        return -1;
    }
    char qnnPath[128] = {0};
    const int qnn = turbohdr::qnnPath(qnnPath, sizeof(qnnPath));
    if (qnn < 0) return -1;
    if (qnn > 0) {
        DIZ_LOGI(ALGO_RAWSR, "QNNPath %s ", qnnPath);
        lib->qnnHandle = dizfs::dlopen(qnnPath, kOpenFlags);
        if (lib->qnnHandle == nullptr) {
            const char* err = dlerror();
            DIZ_LOGE(ALGO_RAWSR, "loadlibrary: %s load failed reason = %s", qnnPath, err != nullptr ? err : "");
            return -1;
        }
    } else {
        DIZ_LOGI(ALGO_RAWSR, "QNNPath not config, load default libs");
    }
    lib->handle = dizfs::dlopen(kLibrary, kOpenFlags);
    if (lib->handle == nullptr) {
        const char* err = dlerror();
        DIZ_LOGE(ALGO_RAWSR, "dlopen '%s' failed!!! reason: %s", kLibrary, err != nullptr ? err : "");
        closeBoth(lib);
        return -1;
    }
    if (!bind(lib->handle, lib->init, "ARC_QSRR_Init") || !bind(lib->handle, lib->uninit, "ARC_QSRR_Uninit") ||
        !bind(lib->handle, lib->addOneInput, "ARC_QSRR_AddOneInputInfo") ||
        !bind(lib->handle, lib->process, "ARC_QSRR_Process") ||
        !bind(lib->handle, lib->getVersion, "ARC_QSRR_GetVersion")) {
        closeBoth(lib);
        return -1;
    }
    DIZ_LOGI(ALGO_RAWSR, "load lib end");
    return 0;
}

int rawSRUnloadlib() {
    if (gRawSRLib == nullptr) return 0;
    closeBoth(gRawSRLib);
    DIZMemTrace::Native::free(gRawSRLib, dizBaseName(__FILE__), __LINE__);
    gRawSRLib = nullptr;
    gVersionText = nullptr;
    return 0;
}

int rawSRRegister(AlgoProcessData* data) {
    AutoMemCalculator meter("rawSr");
    DIZ_LOGI(ALGO_RAWSR, "RawSR register start");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RAWSR, "RawSR register param is null!");
        return -1;
    }
    if (gRawSRLib == nullptr) {
        gRawSRLib = static_cast<RawSRLib*>(DIZMemTrace::Native::malloc(sizeof(RawSRLib), dizBaseName(__FILE__), __LINE__));
        if (gRawSRLib == nullptr) {
            DIZ_LOGE(ALGO_RAWSR, "gRawSRLib DIZ_MEM_MALLOC fail!");
            return -1;
        }
        std::memset(gRawSRLib, 0, sizeof(RawSRLib));
        if (rawSRLoadlib() != 0) {
            DIZ_LOGE(ALGO_RAWSR, "rawSRLoadlib fail");
            DIZMemTrace::Native::free(gRawSRLib, dizBaseName(__FILE__), __LINE__);
            gRawSRLib = nullptr;
            return -1;
        }
    }
    const void* version = timed("ARC_RawSR_getVersion", [] { return gRawSRLib->getVersion(); });
    if (version != nullptr) {
        std::memcpy(&gVersionText, static_cast<const uint8_t*>(version) + 32, sizeof(gVersionText));
        DIZ_LOGI(ALGO_RAWSR, "ARC_RawSR_GetVersion Version=%s\n", gVersionText != nullptr ? gVersionText : "");
    }
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue("rawsr_enable", "1");
    DIZ_LOGI(ALGO_RAWSR, "RawSR register end");
    return 0;
}

int rawSRUnregister(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_RAWSR, "RawSR unregister start");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RAWSR, " RawSR unregister param is null!");
        return -1;
    }
    if (gRawSRHandler != nullptr && gRawSRLib != nullptr) {
        if (timed("ARC_RawSR_Uninit", [] { return gRawSRLib->uninit(&gRawSRHandler); }) != 0)
            DIZ_LOGE(ALGO_RAWSR, "rawSR Unregister rawSR Uninit fail");
    }
    gRawSRHandler = nullptr;
    if (gRawSRLib != nullptr) rawSRUnloadlib();
    DIZ_LOGI(ALGO_RAWSR, "RawSR unregister end");
    return 0;
}

int rawSRCancel(AlgoProcessData*) { return 0; }

int rawSRGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    int32_t& estimate = rawsr::timeEstimate();
    estimate = int32_t((int64_t(estimate) + int32_t(rawsr::lastRunMs())) / 2);
    info->processTimeEstimate = estimate;
    info->runTimeMemSize = 600;
    return 0;
}

int dumpOutImage(const void* y, void* uv, int rowBytes, int rows) {
    char stamp[128] = {0};
    getFormatTime(stamp, sizeof(stamp));
    const RawSRParam& p = rawsr::param();
    char path[256] = {0};
    std::snprintf(path, sizeof(path), "%srawsr/%s_rawsrdump_%dx%d_out_%s.p010", DIZDump::getDumpPath().c_str(), stamp,
                  p.width, p.height, gOutFormate == kMsb ? "MSB" : "LSB");
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_RAWSR, "failed to write dump to :%s, length:%d ", path, 0);
        return 0;
    }
    int blocks = 0;
    if (rowBytes > 0 && rows > 0) {
        if (y != nullptr && std::fwrite(y, size_t(rowBytes) * rows, 1, f) == 1) ++blocks;
        if (uv != nullptr && std::fwrite(uv, size_t(rowBytes) * rows / 2, 1, f) == 1) ++blocks;
    }
    std::fclose(f);
    DIZ_LOGI(ALGO_RAWSR, "success write dump to :%s, length:%d ", path, blocks);
    return blocks;
}

int rawSRProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_RAWSR, "RawSR Process in");
    if (data == nullptr || data->pParamsHolder == nullptr || gRawSRLib == nullptr) {
        DIZ_LOGE(ALGO_RAWSR, "RawSR Process without request or library");
        return 0;
    }
    const int64_t start = getPresentTime();
    rawsr::dumpSwitch() = stepinput::propertyInt("persist.camera.rawsr.dump", 0);
    gOutFormate = stepinput::propertyInt("persist.camera.rawsr.outformate", kLsb);
    data->need2IPE = 1;
    data->pParamsHolder->setValue("raw_sr", "1");
    data->pParamsHolder->setValue("ipe_output_buffer_format", "17");
    const int frames = std::max(1, std::min(data->frameNum, AlgoProcessData::kMaxBuffers));
    std::vector<DizBufferPlanes> planes(static_cast<size_t>(frames));
    std::vector<bool> locked(static_cast<size_t>(frames), false);
    for (int i = 0; i < frames; ++i) {
        planes[i].reset();
        void* b = data->dizInputBuff[i].imageBuffer;
        locked[i] = b != nullptr && camDizBufferLockPlanes(b, planes[i], 51, -1, attrs()) == 0;
    }
    auto unlockInputs = [&] {
        for (int i = 0; i < frames; ++i)
            if (locked[i]) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer, 0, attrs());
    };
    if (planes[0].format != DIZ_FMT_RAW16) {
        DIZ_LOGI(ALGO_RAWSR, "inputNum format: %d input params error! just Ignore it.", int(planes[0].format));
        unlockInputs();
        return 0;
    }
    void* output = nullptr;
    DizBufferPlanes out;
    const int64_t status = runLibrary(data, planes, output, out);
    unlockInputs();
    if (status != 0) {
        if (output != nullptr) {
            camDizBufferUnlock(output, 0, attrs());
            DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
        }
        DIZ_LOGE(ALGO_RAWSR, "error nRet %ld", long(status));
    } else {
        if (data->dizInputBuff[0].imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
        camDizBufferUnlock(output, 0, attrs());
        data->dizInputBuff[0].imageBuffer = output;
        for (int i = 1; i < frames; ++i) data->releaseInputBuffer(i);
        data->frameNum = 1;
        tfusion::notifyHost(data);
    }
    rawsr::freeFaceRects();
    DIZ_LOGI(ALGO_RAWSR, "gRawSRHandler: %p", gRawSRHandler);
    rawsr::lastRunMs() = getPresentTime() - start;
    DIZ_LOGI(ALGO_RAWSR, "end, process time: %lld", static_cast<long long>(rawsr::lastRunMs()));
    return 0;
}

}  // namespace android
