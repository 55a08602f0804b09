/*
 * Enhances the moon in the first input buffer of a request with a library loaded at run time. A
 * single shared object serves the four entry functions at the end: register loads the library and
 * creates an instance, process detects and then renders into a new buffer that replaces the input,
 * and unregister gives both back. Get-info smooths the measured run time into an estimate for the
 * host. A debug setting can dump the images or bypass the work, and it is read anew at each
 * register and process.
 */
#include "aimoon/VimoAIMoon.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cutils/properties.h>

#include "DIZArcImage.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "faceinfo/FaceGroupPhoto.h"

namespace android {

using AimInitFn = long (*)(void** instance);
using AimUninitFn = long (*)(void** instance);
using AimSetImgInfoFn = long (*)(void* instance, int orientation);
using AimDetectFn = long (*)(void* instance, arcaim::Offscreen* input, arcaim::Detection* result);
using AimProcessFn = long (*)(void* instance, arcaim::Offscreen* input, arcaim::Detection* result,
                              arcaim::Offscreen* output);
using AimSetCallbackFn = long (*)(void* instance, void* callback, void* user);
using AimGetVersionFn = const arcaim::Version* (*)();

// Allocated zeroed, so a null field means "not there yet". A non-null library with a null instance
// is a valid state: it follows a failed init or a register under bypass. setImgInfo may stay null
// for good, as it is the one optional symbol.
struct AIMoonEngine {
    void* library;
    void* instance;
    AimInitFn init;
    AimUninitFn uninit;
    AimSetImgInfoFn setImgInfo;
    AimDetectFn detect;
    AimProcessFn process;
    AimSetCallbackFn setCallback;
    AimGetVersionFn getVersion;
};

namespace {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_ai_moon.so";
constexpr uint64_t kReadUsage = 51;
constexpr uint64_t kWriteUsage = 48;
constexpr uint64_t kAllocUsage = 0x20003;
constexpr int kDebugDump = 1;
constexpr int kDebugBypass = 2;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

// Clears the owner's pointer as well, and that null is what init tests to decide whether to load
// the library again.
void freeEngine(AIMoonEngine*& engine) {
    DIZMemTrace::Native::free(engine, dizBaseName(__FILE__), __LINE__);
    engine = nullptr;
}

arcaim::Offscreen describe(const DizBufferPlanes& planes, uint32_t format) {
    return semiPlanarOffscreen<arcaim::Offscreen>(planes, format);
}

// Here the codes rise with the angle, 90 giving 1 and 270 giving 3, the reverse of the dehaze
// library's table, so the two must not be merged. Any other angle, such as 45 or -90, gives 0.
int orientationCode(int degrees) {
    switch (degrees) {
        case 90: return 1;
        case 180: return 2;
        case 270: return 3;
        default: return 0;
    }
}

// Stride and scanline go into the name because the file holds the whole buffer with its padding: a
// 4000x3000 image with stride 4096 and scanline 3008 ends in _4096x3008_input.yuv.
void dumpPlanes(const std::string& folder, const std::string& stem, const DizBufferPlanes& planes, const char* kind) {
    char path[512];
    std::snprintf(path, sizeof(path), "%s/%s_%ux%u_%s.yuv", folder.c_str(), stem.c_str(), planes.planes[0].rowStride,
                  planes.planes[0].scanline, kind);
    createDumpDirectory(folder);
    DIZDump::dumpImage(path, planes.planes[0].data, planes.size);
}

}  // namespace

// The object is built on the first call, and the language makes that construction happen once even
// with several threads. Its methods take no lock themselves.
AIMoon& AIMoon::getInstance() {
    static AIMoon instance;
    return instance;
}

AIMoon::AIMoon() : mDumpPath(DIZDump::getDumpPath() + "aimoondump") {
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts("com.tavro.diz.params.aimoon", &count);
    if (values == nullptr || count == 0) {
        DIZ_LOGE(ALGO_AIMOON, "com.tavro.diz.params.aimoon JsonMeta is null");
        return;
    }
    // The order of this array is the order of the values in the JSON entry. A shorter entry is
    // accepted: with two values, estimateTime and runTimeMemSize are set and bufferReuseFlag keeps
    // its initial value. Values past the third are ignored.
    int32_t* fields[] = {&estimateTime, &runTimeMemSize, &bufferReuseFlag};
    for (size_t i = 0; i < count && i < 3; ++i) *fields[i] = values[i];
    DIZ_LOGI(ALGO_AIMOON, "estimateTime: %d, runTimeMemSize: %d, bufferReuseFlag: %d", estimateTime, runTimeMemSize,
             bufferReuseFlag);
}

int AIMoon::getDebugType() {
    int type = DIZDump::isDumpPropEnable() ? 1 : 0;
    // The general dump switch wins: while it is on, the type is 1 and the property is not read, so
    // a bypass (2) set there has no effect. Text that is not a number becomes 0 through atoi.
    if (type == 0 && g_PropEnableFlag) {
        char value[PROPERTY_VALUE_MAX] = {};
        property_get("persist.camera.AIMoon.debug", value, "0");
        type = std::atoi(value);
    }
    DIZ_LOGI(ALGO_AIMOON, "debugType %d", type);
    return type;
}

// Both host codes for P010 map to the library's one 10-bit format. An unknown format is logged and
// described as NV21, so it does not stop the run.
uint32_t AIMoon::convertAIMoonFormat(int format) {
    uint32_t out = ASVL_PAF_NV21;
    if (format == 35) {
        out = ASVL_PAF_NV12;
    } else if (format == DIZ_FMT_P010 || format == int(DIZ_FMT_P010_QC)) {
        out = arcaim::kP010;
    } else if (format != DIZ_FMT_NV21) {
        DIZ_LOGE(ALGO_AIMOON, "unknown format:%d, set to default nv21", format);
    }
    DIZ_LOGI(ALGO_AIMOON, "inFormat:%d outFormat:%d", format, int(out));
    return out;
}

int AIMoon::loadLib() {
    DIZ_LOGI(ALGO_AIMOON, "loadLib E");
    if (mAIMoonEngine == nullptr) {
        DIZ_LOGE(ALGO_AIMOON, "mAIMoonEngine AIMoon not register.");
        return -1;
    }
    AIMoonEngine& e = *mAIMoonEngine;
    // The handle stays in a local until every required symbol is found. A failed load thus leaves
    // the record's library field null, and init can free the record without closing anything
    // twice.
    void* library = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (library == nullptr) {
        const char* error = dlerror();
        DIZ_LOGE(ALGO_AIMOON, "loadLibrary: %s load failed reason = %s", kLibrary, error != nullptr ? error : "");
        return -1;
    }
    // The table stores addresses of this record's own fields, so one loop can fill pointers of
    // different types. It is rebuilt for each load because those addresses belong to the current
    // record.
    struct Bind {
        const char* symbol;
        void** slot;
        const char* name;
        bool required;
    } const binds[] = {
        {"ARC_AIM_Init", reinterpret_cast<void**>(&e.init), "AIMoonApiInit", true},
        {"ARC_AIM_GetVersion", reinterpret_cast<void**>(&e.getVersion), "AIMoonApiGetVersion", true},
        {"ARC_AIM_Uninit", reinterpret_cast<void**>(&e.uninit), "AIMoonApiUninit", true},
        {"ARC_AIM_SetImgInfo", reinterpret_cast<void**>(&e.setImgInfo), "AIMoonApiSetImgInfo", false},
        {"ARC_AIM_Detect", reinterpret_cast<void**>(&e.detect), "AIMoonApiDetect", true},
        {"ARC_AIM_Process", reinterpret_cast<void**>(&e.process), "AIMoonApiProcess", true},
        {"ARC_AIM_SetCallback", reinterpret_cast<void**>(&e.setCallback), "AIMoonApiSetCallback", true},
    };
    for (const Bind& b : binds) {
        *b.slot = dizfs::dlsym(library, b.symbol);
        if (*b.slot != nullptr) continue;
        // A missing optional symbol leaves its slot null, which run tests before calling it.
        if (!b.required) {
            DIZ_LOGW(ALGO_AIMOON, "loadLibrary: find %s failed!", b.name);
            continue;
        }
        DIZ_LOGE(ALGO_AIMOON, "loadLibrary: find %s failed!", b.name);
        // Slots bound so far now point into a closed library; init frees the record straight after
        // this failure, so they are not called.
        dizfs::dlclose(library);
        return -1;
    }
    e.library = library;
    DIZ_LOGI(ALGO_AIMOON, "loadLib out");
    return 0;
}

// Does not touch the instance. It has to be given back first, as uninit does, because the code
// that frees it lives in this library.
int AIMoon::unloadLib() {
    if (mAIMoonEngine == nullptr) return 0;
    if (mAIMoonEngine->library != nullptr) dizfs::dlclose(mAIMoonEngine->library);
    freeEngine(mAIMoonEngine);
    return 0;
}

int AIMoon::init(AlgoProcessData* data) {
    AutoMemCalculator meter("AIMoon");
    DIZ_LOGI(ALGO_AIMOON, "AIMoonRegister in param=%p", static_cast<void*>(data));
    DIZTraceScope trace("AIMoonRegister");
    int status = 0;
    // The library is loaded once per record. A second register reuses it and renews just the
    // instance.
    if (mAIMoonEngine == nullptr) {
        mAIMoonEngine = static_cast<AIMoonEngine*>(
            DIZMemTrace::Native::calloc(1, sizeof(AIMoonEngine), dizBaseName(__FILE__), __LINE__));
        if (mAIMoonEngine == nullptr) {
            DIZ_LOGE(ALGO_AIMOON, "mAIMoonEngine memory allocation fail!");
            return -1;
        }
        if (loadLib() != 0) {
            DIZ_LOGE(ALGO_AIMOON, "loadLib fail, result = %d", -1);
            freeEngine(mAIMoonEngine);
            return -1;
        }
    }
    // Under bypass no instance is made and the status stays 0, so register succeeds. If bypass is
    // switched off afterwards, process returns -1 until the next register.
    if (getDebugType() != kDebugBypass) {
        // A register while an instance lives gives that one back before making the next.
        if (mAIMoonEngine->instance != nullptr) mAIMoonEngine->uninit(&mAIMoonEngine->instance);
        mAIMoonEngine->instance = nullptr;
        status = int(mAIMoonEngine->init(&mAIMoonEngine->instance));
    }
    if (status != 0) {
        DIZ_LOGE(ALGO_AIMOON, "AIMoonApiInit error: %d", status);
        // A failed init may still have set the instance, so it is given back here. The record and
        // the library stay loaded, and a later register tries init again without reloading them.
        if (mAIMoonEngine->instance != nullptr) mAIMoonEngine->uninit(&mAIMoonEngine->instance);
        mAIMoonEngine->instance = nullptr;
    } else if (mAIMoonEngine->instance != nullptr) {
        mVersion = mAIMoonEngine->getVersion();
        DIZ_LOGI(ALGO_AIMOON, "AIMoonApiGetVersion: %s",
                 mVersion != nullptr && mVersion->text != nullptr ? mVersion->text : "");
    }
    DIZ_LOGI(ALGO_AIMOON, "AIMoonRegister out");
    return status;
}

int AIMoon::uninit(AlgoProcessData*) {
    DIZ_LOGI(ALGO_AIMOON, "AIMoonUnregister in");
    DIZTraceScope trace("AIMoonUnregister");
    if (mAIMoonEngine != nullptr) {
        if (mAIMoonEngine->instance != nullptr) mAIMoonEngine->uninit(&mAIMoonEngine->instance);
        mAIMoonEngine->instance = nullptr;
        unloadLib();
    } else {
        DIZ_LOGW(ALGO_AIMOON, "AIMoonEngine is null !!");
    }
    // The version text belongs to the library, so the pointer is dropped together with it.
    mVersion = nullptr;
    DIZ_LOGI(ALGO_AIMOON, "AIMoonUnregister out");
    return 0;
}

int AIMoon::getInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Averages the old estimate with the last run in milliseconds, so one slow run moves it
    // halfway: an estimate of 400 and a run of 600000 microseconds give (400 + 600) / 2 = 500. The
    // sum is made in 64 bits so that it cannot overflow an int32. Each call takes another step,
    // even with no run in between.
    mTimeEstimate = int32_t((int64_t(mTimeEstimate) + mLastRunMicros / 1000) / 2);
    info->processTimeEstimate = mTimeEstimate;
    info->runTimeMemSize = 600;
    DIZ_LOGI(ALGO_AIMOON, "processTimeEstimate: %d, runTimeMemSize: %d", info->processTimeEstimate, info->runTimeMemSize);
    return 0;
}

// Expects a locked input and a live instance, both ensured by process. The new buffer is returned
// through output, which can be set even when the status is not 0; the caller then has to release
// it.
int AIMoon::run(AlgoProcessData* data, const DizBufferPlanes& in, void** output, const std::string& stem) {
    const bool dumps = getDebugType() == kDebugDump;
    if (dumps) dumpPlanes(mDumpPath, stem, in, "input");
    std::string orientationText = "orientation: ";
    if (mAIMoonEngine->setImgInfo != nullptr) {
        void* value = nullptr;
        // Without metadata or without the tag the library is still told an orientation, namely
        // code 0, and the dumped text has no number after "orientation: ".
        int code = 0;
        if (data->logicMeta[0] != nullptr &&
            DIZMetadata::getMetadata(data->logicMeta[0], ANDROID_JPEG_ORIENTATION, &value) == 0 && value != nullptr) {
            int32_t degrees = 0;
            std::memcpy(&degrees, value, sizeof(degrees));
            DIZ_LOGI(ALGO_AIMOON, "get device orientation:%d ", degrees);
            orientationText += std::to_string(degrees);
            code = orientationCode(degrees);
        }
        const int status = int(mAIMoonEngine->setImgInfo(mAIMoonEngine->instance, code));
        if (status != 0) {
            DIZ_LOGE(ALGO_AIMOON, "AIMoon setImgInfo error %d", status);
            // Leaving here or after a failed detect happens before the allocation, so output is
            // still null.
            return status;
        }
    }
    arcaim::Offscreen input = describe(in, convertAIMoonFormat(int(in.format)));
    arcaim::Detection detection{};
    int status = int(mAIMoonEngine->detect(mAIMoonEngine->instance, &input, &detection));
    if (status != 0) {
        DIZ_LOGE(ALGO_AIMOON, "AIMoon detect error %d", status);
        return status;
    }
    // Used for the log alone. An empty result gives a zero rectangle, and the run goes on to
    // process with no moon found.
    const arcaim::Rect first = detection.nNum > 0 && detection.rects != nullptr ? detection.rects[0] : arcaim::Rect{};
    DIZ_LOGI(ALGO_AIMOON, "The reseut of detect: nNum = %d, position = [%d, %d, %d, %d].", detection.nNum, first.left,
             first.top, first.right, first.bottom);
    // The output takes the input's size and format, because it will stand in the input's slot for
    // whatever comes next.
    if (DIZMemTrace::HardwareBuff::allocate(in.width, in.height, in.format, output, kAllocUsage, "aimoonOutput",
                                            dizBaseName(__FILE__), __LINE__) != 0 ||
        *output == nullptr) {
        DIZ_LOGE(ALGO_AIMOON, "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed");
        *output = nullptr;
        return -1;
    }
    DizBufferPlanes out;
    out.reset();
    // On this failure the allocated buffer stays in output for the caller to release.
    if (camDizBufferLockPlanes(*output, out, kWriteUsage, -1, attrs()) != 0) return -1;
    arcaim::Offscreen processImage = describe(out, convertAIMoonFormat(int(out.format)));
    DIZ_LOGI(ALGO_AIMOON,
             "processImage.i32Width = %d, processImage.i32Height = %d, processImage.u32PixelArrayFormat = %d, "
             "processImage.pi32Pitch[0] = %d, processImage.pi32Pitch[1] = %d.",
             processImage.i32Width, processImage.i32Height, int(processImage.u32PixelArrayFormat),
             processImage.pi32Pitch[0], processImage.pi32Pitch[1]);
    // Takes the detection result unchanged from the detect call on the same input, so the two
    // calls must stay in this order.
    status = int(mAIMoonEngine->process(mAIMoonEngine->instance, &input, &detection, &processImage));
    // Dumped while the output is still locked, since the plane pointers hold just until the
    // unlock. This happens for a failed process too, and the text file adds the library version
    // and the orientation.
    if (dumps) {
        dumpPlanes(mDumpPath, stem, out, "output");
        char path[512];
        std::snprintf(path, sizeof(path), "%s/%s_%ux%u.txt", mDumpPath.c_str(), stem.c_str(), in.planes[0].rowStride,
                      in.planes[0].scanline);
        const std::string text = std::string("AlgoVersion: ") +
                                 (mVersion != nullptr && mVersion->text != nullptr ? mVersion->text : "") + "\n" +
                                 orientationText;
        DIZDump::dumpImage(path, text.data(), text.size());
    }
    camDizBufferUnlock(*output, 0, attrs());
    return status;
}

int AIMoon::process(AlgoProcessData* data) {
    AutoTimeCalculater timer("AIMoonProcess", 0, 0);
    // Tested before the instance, because a register under bypass makes none; the other order
    // would turn a bypass into an error. The input buffer stays as it is.
    if (getDebugType() == kDebugBypass) {
        DIZ_LOGI(ALGO_AIMOON, "Debug process bypass !");
        return 0;
    }
    DIZTraceScope trace("AIMoonProcess");
    if (data == nullptr || mAIMoonEngine == nullptr || mAIMoonEngine->instance == nullptr) {
        DIZ_LOGE(ALGO_AIMOON, "AIMoon not registered");
        return -1;
    }
    const int64_t start = getPresentTime();
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes in;
    in.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, in, kReadUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_AIMOON, "lock input buffer failed");
        return -1;
    }
    // The title is used as the file stem when it passes the name check, otherwise the current time
    // is. The input, output and text dumps of one run share it.
    std::string stem;
    const std::string title = data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("picture_title") : "";
    if (faceinfo::safeDumpName(title)) {
        stem = title;
    } else {
        char text[128] = {};
        getFormatTime(text, sizeof(text));
        stem = text;
    }
    void* output = nullptr;
    const int status = run(data, in, &output, stem);
    // Unlocked on success and failure alike, and before the release below, which may give the
    // buffer up.
    camDizBufferUnlock(buffer, 0, attrs());
    // Ownership changes hands on success: the old input is released and the slot takes the output,
    // so a pointer to the old buffer kept elsewhere must not be used any more. On failure the slot
    // keeps the untouched input and the output, if one was allocated, is released.
    if (status == 0) {
        DIZMemTrace::HardwareBuff::release(buffer, dizBaseName(__FILE__), __LINE__);
        data->dizInputBuff[0].imageBuffer = output;
    } else {
        DIZ_LOGE(ALGO_AIMOON, "AIMoon process error %d", status);
        if (output != nullptr) DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
    }
    // Kept in microseconds, so that get-info's estimate follows the runs instead of halving.
    mLastRunMicros = (getPresentTime() - start) * 1000;
    return status;
}

// These free functions forward to the one shared object, so a register from one caller affects all
// the others.
int aimoonRegister(AlgoProcessData* data) { return AIMoon::getInstance().init(data); }
int aimoonUnregister(AlgoProcessData* data) { return AIMoon::getInstance().uninit(data); }
int aimoonProcess(AlgoProcessData* data) { return AIMoon::getInstance().process(data); }

int aimoonGetInfoFunc(AlgoInfoData* info) {
    // A null info returns early inside and leaves the running estimate unchanged.
    AIMoon::getInstance().getInfoFunc(info);
    return 0;
}

}  // namespace android
