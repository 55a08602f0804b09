/*
 * Runs second-generation libraries through the same shared helpers as the first-generation
 * adapter, handing them this object's members. An object goes from loadAlgoAPI to initAlgo, then
 * to parameter and process calls, and ends with uninitAlgo and unLoadAlgoAPI. prepareImage builds
 * the image records with the help of getOrientation and covertDIZFormat2ImageFormat. The static
 * probes getVersion and isSupportAlgoAPI need no object: they open the library for themselves and
 * close it before they return.
 */
#include "DIZAlgoBase_V2.h"

#include <cutils/properties.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZAlgoVtest.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

constexpr const char* kVtestProperty = "vendor.tavro.debug.algo.vtest";

const char* processLabel(TimeProcessFlag flag) {
    switch (flag) {
        case TIME_PROCESS_1:
            return "PreProcess";
        case TIME_PROCESS_POST:
            return "PostProcess";
        case TIME_PROCESS_PROF:
            return "ProfProcess";
        case TIME_PROCESS_4:
            return "Process";
        default:
            return "";
    }
}

// The constructor calls this, so a changed property reaches only objects made later. Text without
// a leading number counts as 0, and "2x" as 2; with g_PropEnableFlag off the property is not read
// at all.
int32_t readVtestSwitch() {
    if (!g_PropEnableFlag) return 0;
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(kVtestProperty, value, "0");
    return static_cast<int32_t>(std::strtol(value, nullptr, 10));
}

// Opens a library and lets its entry fill a scratch table; the handle, or null after the
// error line.
void* bindScratch(const char* libPath, AlgoApiTableV2* scratch) {
    // dlerror also clears the message it returns, so this call drops anything left by earlier
    // loader calls and the reason logged below belongs to this open.
    dlerror();
    void* lib = algobase::openLibrary(libPath);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "loadlibrary: %s failed reason = %s,but doesn't affect program operation", libPath,
                 algobase::loaderError());
        return nullptr;
    }
    DIZ_LOGI(ALGO_ALGO_BASE, "loadlibrary:dlopen in %s sucessed", libPath);
    dlerror();
    auto entry = reinterpret_cast<GetAlgoApiV2Func>(dlsym(lib, DIZAlgoBase_V2::kEntrySymbol));
    if (entry == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "loadlibrary:find %s is nullptr!", DIZAlgoBase_V2::kEntrySymbol);
        // Failures after the open close the library here, so the caller owes a close only for a
        // non-null result.
        dizfs::dlclose(lib);
        return nullptr;
    }
    // Zeroed so that an entry the library leaves unset stays null; getVersion relies on this when
    // it tests get_version.
    std::memset(scratch, 0, sizeof(*scratch));
    int status = entry(scratch);
    if (status != 0) {
        DIZ_LOGE(ALGO_ALGO_BASE, "loadlibrary:find %s failed!", DIZAlgoBase_V2::kEntrySymbol);
        dizfs::dlclose(lib);
        return nullptr;
    }
    return lib;
}

}  // namespace

DIZAlgoBase_V2::DIZAlgoBase_V2() : mVtestSwitch(readVtestSwitch()) {
    std::memset(&mAlgoApi, 0, sizeof(mAlgoApi));
    mAlgoName[0] = '\0';
}

DIZAlgoBase_V2::~DIZAlgoBase_V2() = default;

int DIZAlgoBase_V2::loadAlgoAPI(const char* libPath, const char* algoName) {
    return algobase::loadAlgoTable(libPath, algoName, kEntrySymbol, "uninitAlgo", mAlgoHandle, mAlgoName, &mLibHandle,
                                   &mAlgoApi);
}

int DIZAlgoBase_V2::unLoadAlgoAPI() {
    algobase::unloadAlgoTable(mAlgoName, mAlgoHandle, &mLibHandle, &mAlgoApi);
    return 0;
}

// Passes Release for a handle that is still held, where the first-generation adapter passes Keep.
// The trace section carries this class's name, but the name given to the helper is
// "DIZAlgoBase::initAlgo".
int DIZAlgoBase_V2::initAlgo(void* param, int logLevel) {
    DIZTraceScope trace("DIZAlgoBase_V2::initAlgo");
    return algobase::initAlgoHandle(mAlgoName, "DIZAlgoBase::initAlgo", algobase::HeldHandle::Release, mAlgoApi,
                                    mAlgoHandle, mProcessTimes, param, logLevel, algobase::timeRecorder(this));
}

int DIZAlgoBase_V2::uninitAlgo(void* param) {
    DIZTraceScope trace("DIZAlgoBase_V2::uninitAlgo");
    return algobase::uninitAlgoHandle(mAlgoName, "DIZAlgoBase::uninitAlgo", true, mAlgoApi, mAlgoHandle,
                                      mProcessTimes, param, algobase::timeRecorder(this));
}

int DIZAlgoBase_V2::getOrientation(void* param, ImageOrientation& orientation) {
    return algobase::readOrientation(mAlgoName, param, mOrientation, &orientation);
}

// The library's status is returned unchanged, so a 1 can also be its own answer; the error line
// marks the case where it was not called.
int DIZAlgoBase_V2::setParameters(void* params) {
    if (mAlgoHandle != nullptr && mAlgoApi.setInitParameters != nullptr)
        return mAlgoApi.setInitParameters(mAlgoHandle, params);
    DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle %p, function: setInitParameters %p", mAlgoName, mAlgoHandle,
             reinterpret_cast<void*>(mAlgoApi.setInitParameters));
    return 1;
}

int DIZAlgoBase_V2::getParameters(void* params) {
    if (mAlgoHandle != nullptr && mAlgoApi.getParameters != nullptr) return mAlgoApi.getParameters(mAlgoHandle, params);
    DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle %p, function: getParameters %p", mAlgoName, mAlgoHandle,
             reinterpret_cast<void*>(mAlgoApi.getParameters));
    return 1;
}

// prepareImage takes the raw layout from mSensorName, which is handed to the helper here, so read
// a request's parameters before preparing its raw images.
int DIZAlgoBase_V2::getAlgoBaseParameters(void* param, ImageAlgoBaseParameters* pBaseParam) {
    return algobase::fillBaseParameters(mAlgoName, param, pBaseParam, mOrientation, mSensorName);
}

int DIZAlgoBase_V2::processImage(InputImage* in, Image* out, void* extra1, void* extra2, void* extra3,
                                 TimeProcessFlag flag) {
    (void)extra3;
    DIZTraceScope trace("DIZAlgoBase_V2::processImage");
    return algobase::processAlgoCall(mAlgoName, "DIZAlgoBase::processImage", "processImage", mAlgoHandle,
                                     mAlgoApi.processImage, flag, algobase::timeRecorder(this), [&] {
                                         const int status = mAlgoApi.processImage(mAlgoHandle, in, out, extra1, extra2);
                                         // The status is already stored, so this extra step runs
                                         // after the library has returned and cannot change the
                                         // result passed back. It runs whatever the status was,
                                         // from a switch value of 1 upwards.
                                         if (mVtestSwitch >= 1) DIZAlgoVtest::runVtest(in, out, mAlgoName, 0);
                                         return status;
                                     });
}

int DIZAlgoBase_V2::copyImage(Image* src, Image* dst) { return algobase::copyImageRecord(mAlgoName, src, dst); }

int DIZAlgoBase_V2::printfImage(Image* image) { return algobase::printImageRecord(mAlgoName, image); }

const char* DIZAlgoBase_V2::getSensorName() { return mSensorName.c_str(); }

// RGB888 is filled by its own branch; the switch serves the two-plane and the other one-plane
// formats. Null arguments and an unknown host format return 1, the latter possibly after the
// orientation was written, so a record from a failed call must not be used.
int DIZAlgoBase_V2::prepareImage(DizBufferPlanes* planes, Image* image, void* param, int fd) {
    if (planes == nullptr || image == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s bufferPlanes %p image %p", mAlgoName, static_cast<void*>(planes),
                 static_cast<void*>(image));
        return 1;
    }
    // The request is optional: with a null param this step leaves the orientation alone. The
    // result of the read is not passed on to the caller.
    if (param != nullptr) getOrientation(param, image->orientation);
    const uint32_t hostFormat = planes->format;
    if (hostFormat == algobase::kHostRgb888) {
        image->imageWidth = algobase::clampToInt32(planes->width);
        image->imageHeight = algobase::clampToInt32(planes->height);
        image->numPlane = 1;
        // The two sizes measure different things: imageSize counts pixels, imageBufferSize counts
        // bytes at three a pixel. For 640x480 they are 307,200 and 921,600. The cast widens the
        // products to 64 bits, so large frames do not wrap before clampToInt32 sees them.
        image->imageSize = algobase::clampToInt32(static_cast<int64_t>(planes->width) * planes->height);
        image->imageBufferSize = algobase::clampToInt32(3 * static_cast<int64_t>(planes->width) * planes->height);
        image->bufferType = 3;
        image->orientation = 0;
        image->format = IMAGE_FORMAT_TYPE_RGB888;
        // This branch keeps the descriptor already stored in plane 0 instead of taking the fd
        // argument, so a caller with RGB888 sets it beforehand.
        const int32_t fdKept = image->planes[0].fd;
        algobase::fillPlane(planes->planes[0], image->imageWidth, image->imageHeight, fdKept, &image->planes[0]);
        return 0;
    }
    switch (hostFormat) {
        case algobase::kHostNv21:
        case algobase::kHostYuv420:
            algobase::fillImageHeader(planes, image);
            image->format = hostFormat == algobase::kHostNv21 ? IMAGE_FORMAT_TYPE_NV21 : IMAGE_FORMAT_TYPE_NV12;
            algobase::fillTwoPlanes(planes, image, fd);
            return 0;
        case algobase::kHostP010:
        case algobase::kHostP010Verid:
            algobase::fillImageHeader(planes, image);
            image->format = IMAGE_FORMAT_TYPE_P010;
            algobase::fillTwoPlanes(planes, image, fd);
            return 0;
        case algobase::kHostRaw16:
        case algobase::kHostY8:
        case algobase::kHostY16: {
            algobase::fillImageHeader(planes, image);
            // The converter leaves its argument untouched when it has no case for the host format,
            // so the local starts from the image's value and not from an undefined one.
            ImageFormatType format = static_cast<ImageFormatType>(image->format);
            covertDIZFormat2ImageFormat(hostFormat, format);
            image->format = format;
            algobase::fillOnePlane(planes, image, fd);
            return 0;
        }
        default:
            // Without planes the library would run on nothing.
            DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s err: the format bufferPlanes->format %d not find", mAlgoName,
                     static_cast<int>(hostFormat));
            return 1;
    }
}

// An unknown host format changes nothing and is reported only in the log. The raw case depends on
// mSensorName, so the same host format can give different results on two objects.
void DIZAlgoBase_V2::covertDIZFormat2ImageFormat(unsigned hostFormat, ImageFormatType& format) {
    switch (hostFormat) {
        case algobase::kHostNv21:
            format = IMAGE_FORMAT_TYPE_NV21;
            break;
        case algobase::kHostYuv420:
            format = IMAGE_FORMAT_TYPE_NV12;
            break;
        case algobase::kHostRaw16:
            format = static_cast<ImageFormatType>(algobase::rawFormatForSensor(mAlgoName, mSensorName));
            break;
        case algobase::kHostP010:
        case algobase::kHostP010Verid:
            format = IMAGE_FORMAT_TYPE_P010;
            break;
        case algobase::kHostY16:
            format = IMAGE_FORMAT_TYPE_Y16;
            break;
        default:
            DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s err: the format dizFormat %d not find", mAlgoName,
                     static_cast<int>(hostFormat));
            break;
    }
}

const char* DIZAlgoBase_V2::convertStatusToString(int status) {
    // The entry takes only the status, yet a live handle is required as well. Callers have to
    // expect the null fallback before they print the text.
    if (mAlgoHandle != nullptr && mAlgoApi.statusToString != nullptr) return mAlgoApi.statusToString(status);
    DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle:%p, function: statusToString %p", mAlgoName, mAlgoHandle,
             reinterpret_cast<void*>(mAlgoApi.statusToString));
    return nullptr;
}

void DIZAlgoBase_V2::setLogLevel(int level) {
    if (mAlgoHandle != nullptr && mAlgoApi.setLogStatus != nullptr) {
        mAlgoApi.setLogStatus(level);
        return;
    }
    DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle:%p, function: setLogLevel %p", mAlgoName, mAlgoHandle,
             reinterpret_cast<void*>(mAlgoApi.setLogStatus));
}

// Init, process and release times go to separate series, because one slow init would distort the
// processing figures. A flag outside the three returns before anything is recorded.
void DIZAlgoBase_V2::calculateTimeVariance(double ms, TimeFlag flag, TimeProcessFlag processFlag) {
    if (!algobase::timingEnabled()) return;
    algobase::TimeStats* stats = nullptr;
    switch (flag) {
        case TIME_FLAG_PROCESS:
            stats = &mProcessTimes;
            break;
        case TIME_FLAG_INIT:
            stats = &mInitTimes;
            break;
        case TIME_FLAG_UNINIT:
            stats = &mUninitTimes;
            break;
        default:
            return;
    }
    algobase::recordTime(mAlgoName, *stats, ms, flag, processLabel(processFlag));
}

void DIZAlgoBase_V2::getSuffix(char* buffer, int format, int size) {
    algobase::formatSuffix(mAlgoName, buffer, format, size);
}

// Works without an initialised algorithm, since get_version takes no handle. Null stands for a
// null path, a library that does not bind, or one without get_version.
const char* DIZAlgoBase_V2::getVersion(const char* libPath) {
    if (libPath == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "lib_path %p", static_cast<const void*>(libPath));
        return nullptr;
    }
    AlgoApiTableV2 scratch;
    void* lib = bindScratch(libPath, &scratch);
    if (lib == nullptr) return nullptr;
    DIZ_LOGI(ALGO_ALGO_BASE, "loadlibrary:dlopen SDK_SUCCESS == status");
    // The text stays valid after the close: the library is never unmapped (RTLD_NODELETE).
    const char* version = scratch.get_version != nullptr ? scratch.get_version() : nullptr;
    dizfs::dlclose(lib);
    return version;
}

bool DIZAlgoBase_V2::isSupportAlgoAPI(const char* libPath, const char* symbol) {
    if (libPath == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "lib_path %p", static_cast<const void*>(libPath));
        return false;
    }
    // With no symbol named, the entry must exist, run and return 0. bindScratch has already logged
    // a failure, and only the fact of success matters here, so the library is closed at once.
    if (symbol == nullptr) {
        AlgoApiTableV2 scratch;
        void* lib = bindScratch(libPath, &scratch);
        if (lib == nullptr) return false;
        dizfs::dlclose(lib);
        return true;
    }
    dlerror();
    void* lib = algobase::openLibrary(libPath);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "loadlibrary: %s failed reason = %s,but doesn't affect program operation", libPath,
                 algobase::loaderError());
        return false;
    }
    DIZ_LOGI(ALGO_ALGO_BASE, "loadlibrary:dlopen in %s sucessed", libPath);
    dlerror();
    // Only the presence of the name is tested; the symbol is not called and no table is bound.
    bool supported = dlsym(lib, symbol) != nullptr;
    if (!supported) DIZ_LOGE(ALGO_ALGO_BASE, "loadlibrary:find %s failed!", symbol);
    dizfs::dlclose(lib);
    return supported;
}

}  // namespace android
