/*
 * Forwards calls to a first-generation library through the function table mAlgoApi, with
 * mAlgoHandle as the first argument. Loading, creating, releasing and the calls made through
 * processAlgoCall run in shared algobase helpers that receive this object's members; the smaller
 * calls test handle and entry here and log both pointers when one is null. prepareImage reads
 * mOrientation and mSensorName, the members that getAlgoBaseParameters hands to its helper.
 * dumpAlgoImage and dumpBuffer work out sizes here and leave the writing to one helper.
 */
#include "DIZAlgoBase.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"

namespace android {

using algobase::kImageOpFailed;

namespace {

const char* processLabel(TimeProcessFlag flag) {
    switch (flag) {
        case TIME_PROCESS_1:
            return "Process";
        case TIME_PROCESS_POST:
            return "PostProcess";
        default:
            return "";
    }
}

}  // namespace

// Zeroing the table lets the null tests on its entries hold before loadAlgoAPI has bound anything.
// The terminator makes mAlgoName an empty string, so an error line logged before loading prints no
// stray bytes.
DIZAlgoBase::DIZAlgoBase() {
    std::memset(&mAlgoApi, 0, sizeof(mAlgoApi));
    mAlgoName[0] = '\0';
}

DIZAlgoBase::~DIZAlgoBase() = default;

int DIZAlgoBase::loadAlgoAPI(const char* libPath, const char* algoName) {
    return algobase::loadAlgoTable(libPath, algoName, kEntrySymbol, "uninitAlog", mAlgoHandle, mAlgoName, &mLibHandle,
                                   &mAlgoApi);
}

int DIZAlgoBase::unLoadAlgoApi() {
    algobase::unloadAlgoTable(mAlgoName, mAlgoHandle, &mLibHandle, &mAlgoApi);
    return 0;
}

// HeldHandle::Keep tells the helper how to treat a handle that already exists; the
// second-generation adapter passes Release in the same place. mProcessTimes goes along because the
// processing figures start afresh with an init.
int DIZAlgoBase::initAlgo(void* param, int logLevel) {
    DIZTraceScope trace("DIZAlgoBase::initAlgo");
    return algobase::initAlgoHandle(mAlgoName, "DIZAlgoBase::initAlgo", algobase::HeldHandle::Keep, mAlgoApi,
                                    mAlgoHandle, mProcessTimes, param, logLevel, algobase::timeRecorder(this));
}

int DIZAlgoBase::uninitAlog(void* param) {
    DIZTraceScope trace("DIZAlgoBase::uninitAlog");
    return algobase::uninitAlgoHandle(mAlgoName, "DIZAlgoBase::uninitAlog", false, mAlgoApi, mAlgoHandle,
                                      mProcessTimes, param, algobase::timeRecorder(this));
}

// The library's own return value is dropped: 0 means only that the call was made, 1 that the
// handle or the entry was null.
int DIZAlgoBase::debugMode(int mode) {
    if (mAlgoHandle != nullptr && mAlgoApi.debug_mode != nullptr) {
        mAlgoApi.debug_mode(mAlgoHandle, mode);
        return 0;
    }
    DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s function: debug_mode %p mAlgoHandle %p", mAlgoName,
             reinterpret_cast<void*>(mAlgoApi.debug_mode), mAlgoHandle);
    return 1;
}

int DIZAlgoBase::starProcess(void* arg) {
    if (mAlgoHandle != nullptr && mAlgoApi.start_process != nullptr) return mAlgoApi.start_process(mAlgoHandle, arg);
    DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle %p start_process %p ", mAlgoName, mAlgoHandle,
             reinterpret_cast<void*>(mAlgoApi.start_process));
    return 1;
}

int DIZAlgoBase::stopProcess(void* arg) {
    if (mAlgoHandle != nullptr && mAlgoApi.stopProcess != nullptr) return mAlgoApi.stopProcess(mAlgoHandle, arg);
    DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle %p stopProcess %p ", mAlgoName, mAlgoHandle,
             reinterpret_cast<void*>(mAlgoApi.stopProcess));
    return 1;
}

// The helper gets the handle and the entry pointer beside the closure, because the closure calls
// the entry without testing it. The closure captures by reference, so it may run only while this
// method is active.
int DIZAlgoBase::getResultProcessImage(Image* image, void* arg) {
    return algobase::processAlgoCall(mAlgoName, "DIZAlgoBase::getResultProcessImage", "getProcessImageResult",
                                     mAlgoHandle, mAlgoApi.getProcessImageResult, TIME_PROCESS_NONE, algobase::timeRecorder(this),
                                     [&] { return mAlgoApi.getProcessImageResult(mAlgoHandle, image, arg); });
}

// prepareImage later takes the image's orientation from mOrientation and the raw layout from
// mSensorName, and both are handed to the helper here. Read a request's parameters before
// preparing its images, or the records are built from whatever the members held before.
int DIZAlgoBase::getAlgoBaseParameters(void* param, ImageAlgoBaseParameters* pBaseParam) {
    return algobase::fillBaseParameters(mAlgoName, param, pBaseParam, mOrientation, mSensorName);
}

int DIZAlgoBase::getOrientation(void* param, IMAGE_ORIENTATION& orientation) {
    return algobase::readOrientation(mAlgoName, param, mOrientation, &orientation);
}

int DIZAlgoBase::setParameters(void* params, int value) {
    if (mAlgoHandle != nullptr && mAlgoApi.setInitParameters != nullptr)
        return mAlgoApi.setInitParameters(mAlgoHandle, params, value);
    DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s function: setInitParameters %p handle %p ", mAlgoName,
             reinterpret_cast<void*>(mAlgoApi.setInitParameters), mAlgoHandle);
    return 1;
}

int DIZAlgoBase::singleProcessImage(Image* image, void* extra1, void* extra2) {
    DIZTraceScope trace("DIZAlgoBase::singleProcessImage");
    return algobase::processAlgoCall(mAlgoName, "DIZAlgoBase::singleProcessImage", "singleProcessImage",
                                     mAlgoHandle, mAlgoApi.singleProcessImage, TIME_PROCESS_NONE, algobase::timeRecorder(this),
                                     [&] { return mAlgoApi.singleProcessImage(mAlgoHandle, image, extra1, extra2); });
}

// The flag is not passed to the library. It goes to the helper with the time recorder, and
// processLabel has a text for the values 1 and 2 only.
int DIZAlgoBase::processImage(Image* in, Image* out, void* extra1, void* extra2, TimeProcessFlag flag) {
    DIZTraceScope trace("DIZAlgoBase::processImage");
    return algobase::processAlgoCall(mAlgoName, "DIZAlgoBase::processImage", "processImage", mAlgoHandle,
                                     mAlgoApi.processImage, flag, algobase::timeRecorder(this),
                                     [&] { return mAlgoApi.processImage(mAlgoHandle, in, out, extra1, extra2); });
}

int DIZAlgoBase::multiProcess(MultInputImage* in, Image* out, void* extra1, void* extra2, int n) {
    DIZTraceScope trace("DIZAlgoBase::multiProcess");
    // Unlike processImage, this method calls the library directly and passes no time recorder, so
    // it has to test the handle, the entry and both images itself, and it adds no sample to the
    // processing times. The extras and n go through untested.
    if (mAlgoHandle == nullptr || mAlgoApi.multiProcessImage == nullptr || in == nullptr || out == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle %p multiProcessImage %p pImage %p pOutImage %p", mAlgoName,
                 mAlgoHandle, reinterpret_cast<void*>(mAlgoApi.multiProcessImage), static_cast<void*>(in),
                 static_cast<void*>(out));
        return 1;
    }
    return mAlgoApi.multiProcessImage(mAlgoHandle, in, out, extra1, extra2, n);
}

int DIZAlgoBase::isAlgoSupportFormat(IMAGE_FORMAT_TYPE format) {
    if (mAlgoHandle != nullptr && mAlgoApi.isSupportFormat != nullptr)
        return mAlgoApi.isSupportFormat(mAlgoHandle, format);
    DIZ_LOGE(ALGO_ALGO_BASE, "handle %p isSupportFormat %p ", mAlgoHandle,
             reinterpret_cast<void*>(mAlgoApi.isSupportFormat));
    // The answer is a truth value and not a status, so the fallback is 0 for "unsupported" where
    // the neighbouring calls return 1 for failure.
    return 0;
}

int DIZAlgoBase::fatalErrorStatus(void* arg) {
    int status = 1;
    if (mAlgoHandle != nullptr && mAlgoApi.fatalErrorStatus != nullptr) {
        status = mAlgoApi.fatalErrorStatus(mAlgoHandle, arg);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle %p fatalErrorStatus %p ", mAlgoName, mAlgoHandle,
                 reinterpret_cast<void*>(mAlgoApi.fatalErrorStatus));
    }
    DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s fatalErrorStatus %d", mAlgoName, status);
    return status;
}

int DIZAlgoBase::copyImage(Image* src, Image* dst) { return algobase::copyImageRecord(mAlgoName, src, dst); }

int DIZAlgoBase::dumpImageFromAlgo(const char* path, int value) {
    int status = 1;
    if (mAlgoHandle != nullptr && mAlgoApi.dumpImage != nullptr) {
        status = mAlgoApi.dumpImage(mAlgoHandle, path, value);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle %p dumpImage %p ", mAlgoName, mAlgoHandle,
                 reinterpret_cast<void*>(mAlgoApi.dumpImage));
    }
    DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s dumpImage %d", mAlgoName, status);
    return status;
}

// Builds the file name, then a list of plane pieces, and gives both to the writer. For index 2,
// isOutput 1, a 4000x3000 image and plane 0 at 4096x3008, the name ends in
// _4000x3000_4096x3008_2_out plus the suffix; an isOutput other than 1 gives _in. Null arguments
// return 1, later failures kImageOpFailed.
int DIZAlgoBase::dumpAlgoImage(const char* dir, Image* image, int isOutput, int index) {
    if (dir == nullptr || image == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s image:%p path:%p", mAlgoName, static_cast<void*>(image),
                 static_cast<const void*>(dir));
        return 1;
    }
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    char suffix[128] = {};
    getSuffix(suffix, image->format, sizeof(suffix));
    char path[128];
    const char* pattern = isOutput == 1 ? "%s/IMG%s_%s_%ux%u_%ux%u_%d_out%s" : "%s/IMG%s_%s_%ux%u_%ux%u_%d_in%s";
    int n = snprintf(path, sizeof(path), pattern, dir, stamp, mAlgoName, static_cast<unsigned>(image->imageWidth),
                     static_cast<unsigned>(image->imageHeight), static_cast<unsigned>(image->planes[0].stride),
                     static_cast<unsigned>(image->planes[0].scanline), index, suffix);
    // snprintf returns the full length without the terminator, so a name of 127 characters fits
    // the 128 bytes and one of 128 is rejected.
    if (n < 0 || static_cast<size_t>(n) >= sizeof(path)) {
        // A cut name could collide with another dump.
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s dump name in %s is longer than %zu characters", mAlgoName, dir,
                 sizeof(path) - 1);
        return kImageOpFailed;
    }
    // Each plane from its own address (the planes need not lie together), stride x scanline bytes,
    // within the image's buffer size.
    algobase::DumpPiece pieces[Image::kMaxPlanes];
    size_t count = 0;
    // Without a buffer size the planes' own sizes bound the dump.
    int64_t room = image->imageBufferSize > 0 ? image->imageBufferSize : INT64_MAX;
    // The count comes from the caller's record and indexes both planes and pieces, so it is
    // clamped to their size. With 0 or less the writer gets an empty list.
    int planes = image->numPlane < 0 ? 0 : (image->numPlane > Image::kMaxPlanes ? Image::kMaxPlanes : image->numPlane);
    // room is what is left of the buffer size. Take planes of 4096x3000 and 4096x1500 bytes, no
    // smaller plane_size and a buffer of 18,000,000: the first takes 12,288,000 and leaves
    // 5,712,000; the second needs 6,144,000, is cut to 5,712,000 and brings room to 0, which ends
    // the loop.
    for (int k = 0; k < planes && room > 0; ++k) {
        const Image::Plane& p = image->planes[k];
        // No file has been written at this point, so giving up here leaves no partial dump behind.
        if (p.data == nullptr) {
            DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s dump %s: plane %d has no data", mAlgoName, path, k);
            return kImageOpFailed;
        }
        // The product is widened first so that it cannot overflow 32 bits. A stride or scanline of
        // 0 or less makes an empty piece, not a negative size that the cast to size_t would turn
        // into a huge one.
        int64_t bytes = p.stride > 0 && p.scanline > 0 ? static_cast<int64_t>(p.stride) * p.scanline : 0;
        if (p.plane_size >= 0 && bytes > p.plane_size) bytes = p.plane_size;
        if (bytes > room) bytes = room;
        pieces[count++] = {p.data, static_cast<size_t>(bytes)};
        room -= bytes;
    }
    return algobase::writeDumpFile(mAlgoName, path, pieces, count);
}

int DIZAlgoBase::dumpBuffer(const char* path, void* data, int size) {
    // The sign test has to come before the cast below, where a negative size would become a huge
    // size_t. A size of 0 passes and makes one empty piece.
    if (data == nullptr || size < 0) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s dump %s: data %p size %d", mAlgoName, path != nullptr ? path : "(null)",
                 data, size);
        return kImageOpFailed;
    }
    algobase::DumpPiece piece{data, static_cast<size_t>(size)};
    return algobase::writeDumpFile(mAlgoName, path, &piece, 1);
}

int DIZAlgoBase::printfImage(Image* image) { return algobase::printImageRecord(mAlgoName, image); }

// The pointer belongs to mSensorName and holds only until that string changes or the object ends.
const char* DIZAlgoBase::getSensorName() { return mSensorName.c_str(); }

int DIZAlgoBase::prepareImage(DizBufferPlanes* planes, Image* image, int fd) {
    if (planes == nullptr || image == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s bufferPlanes %p image %p", mAlgoName, static_cast<void*>(planes),
                 static_cast<void*>(image));
        return 1;
    }
    algobase::fillImageHeader(planes, image);
    // This method gets no request, so it uses the orientation held by the object. The field is
    // written before the format is checked, so a return of 1 leaves a partly filled image that
    // must not be used.
    image->orientation = mOrientation;
    switch (planes->format) {
        case algobase::kHostNv21:
        case algobase::kHostYuv420:
            image->format = planes->format == algobase::kHostNv21 ? algov1::IMAGE_FORMAT_NV21 : algov1::IMAGE_FORMAT_NV12;
            algobase::fillTwoPlanes(planes, image, fd);
            return 0;
        case algobase::kHostP010:
        case algobase::kHostP010Verid:
            image->format = algov1::IMAGE_FORMAT_P010;
            algobase::fillTwoPlanes(planes, image, fd);
            return 0;
        case algobase::kHostRaw16:
            image->format = algobase::rawFormatForSensor(mAlgoName, mSensorName);
            algobase::fillOnePlane(planes, image, fd);
            return 0;
        default:
            // Without planes the library would run on nothing.
            DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s err: the format bufferPlanes->format %d not find", mAlgoName,
                     static_cast<int>(planes->format));
            return 1;
    }
}

// Holds the same mapping as prepareImage, so a new host format has to be added in both. An unknown
// one leaves format unchanged and shows only in the log, so the caller should set a value
// beforehand.
void DIZAlgoBase::covertDIZFormat2ImageFormat(unsigned hostFormat, IMAGE_FORMAT_TYPE& format) {
    switch (hostFormat) {
        case algobase::kHostNv21:
            format = algov1::IMAGE_FORMAT_NV21;
            break;
        case algobase::kHostYuv420:
            format = algov1::IMAGE_FORMAT_NV12;
            break;
        case algobase::kHostRaw16:
            format = static_cast<IMAGE_FORMAT_TYPE>(algobase::rawFormatForSensor(mAlgoName, mSensorName));
            break;
        case algobase::kHostP010:
        case algobase::kHostP010Verid:
            format = algov1::IMAGE_FORMAT_P010;
            break;
        default:
            DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s err: the format dizFormat %d not find", mAlgoName,
                     static_cast<int>(hostFormat));
            break;
    }
}

// The flag picks one of three separate series, so a slow init does not distort the processing
// figures. With timing off or a flag outside the three, nothing is recorded.
void DIZAlgoBase::calculateTimeVariance(double ms, TimeFlag flag, TimeProcessFlag processFlag) {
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

void DIZAlgoBase::getSuffix(char* buffer, int format, int size) {
    algobase::formatSuffix(mAlgoName, buffer, format, size);
}

// Being static, this probe works on its own library handle and a scratch table and touches no
// adapter's members. With a symbol it only looks the name up; with null it runs the library's
// entry and takes a return of 0 as support.
bool DIZAlgoBase::isSupportAlgoAPI(const char* libPath, const char* symbol) {
    if (libPath == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "lib_path %p", static_cast<const void*>(libPath));
        return false;
    }
    dlerror();
    void* lib = algobase::openLibrary(libPath);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "loadlibrary: %s failed reason = %s", libPath, algobase::loaderError());
        return false;
    }
    DIZ_LOGI(ALGO_ALGO_BASE, "loadlibrary:dlopen in %s sucessed", libPath);
    bool supported = false;
    dlerror();
    if (symbol != nullptr) {
        supported = dlsym(lib, symbol) != nullptr;
        if (!supported) DIZ_LOGE(ALGO_ALGO_BASE, "loadlibrary:find %s failed!", symbol);
    } else {
        auto entry = reinterpret_cast<algov1::GetAlgoApiFunc>(dlsym(lib, kEntrySymbol));
        if (entry == nullptr) {
            DIZ_LOGE(ALGO_ALGO_BASE, "loadlibrary:find %s is nullptr!", kEntrySymbol);
        } else {
            AlgoApiTable scratch;
            std::memset(&scratch, 0, sizeof(scratch));
            supported = entry(&scratch) == 0;
            if (!supported) DIZ_LOGE(ALGO_ALGO_BASE, "loadlibrary:find %s failed!", kEntrySymbol);
        }
    }
    dizfs::dlclose(lib);
    return supported;
}

}  // namespace android
