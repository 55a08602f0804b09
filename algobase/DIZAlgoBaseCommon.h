// Work shared by the two algorithm-library adapters: the common capture parameters, the image
// record operations, the timing statistics, dumps and library binding. Internal to the library.
#pragma once

#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZCommon.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"

namespace android {
namespace algobase {

// Adapter status of a failed image copy or dump.
constexpr int kImageOpFailed = 65535;

// Host formats the adapters know.
constexpr uint32_t kHostRgb888 = 3;
constexpr uint32_t kHostNv21 = 17;
constexpr uint32_t kHostRaw16 = 32;
constexpr uint32_t kHostYuv420 = 35;
constexpr uint32_t kHostP010 = 54;
constexpr uint32_t kHostP010Verid = 0x7FA30C0A;
constexpr uint32_t kHostY16 = 0x20363159;
constexpr uint32_t kHostY8 = 0x20203859;

// Running figures of one kind of call: count, minimum, maximum, mean and the sum of squared
// differences from the mean (Welford), so nothing grows with the number of samples.
struct TimeStats {
    uint64_t count = 0;
    double min = 0.0;
    double max = 0.0;
    double mean = 0.0;
    double m2 = 0.0;

    void reset() { *this = TimeStats(); }
    void add(double ms);
    double variance() const { return count == 0 ? 0.0 : m2 / static_cast<double>(count); }
};

// True when "cam.algo.diz.algobase.debug" asks for timing statistics.
bool timingEnabled();
// Adds one sample and logs the statistics line.
void recordTime(const char* algoName, TimeStats& stats, double ms, int flag, const char* label);

// Reads the request's JPEG orientation (getOrientation). Writes `stored` and `*out` when the
// tag is there; 1 when the request or its metadata is missing.
int readOrientation(const char* algoName, void* param, int32_t& stored, int32_t* out);

// Fills the common capture parameters from a request (getAlgoBaseParameters).
int fillBaseParameters(const char* algoName, void* param, ImageAlgoBaseParameters* base,
                       int32_t& storedOrientation, std::string& sensorName);

// Library format of a 16-bit raw buffer by the sensor's Bayer pattern (16 to 19).
int32_t rawFormatForSensor(const char* algoName, const std::string& sensorName);

// Dump-file suffix of a library format.
void formatSuffix(const char* algoName, char* buffer, int format, int size);

// One piece of a dump file.
struct DumpPiece {
    const void* data;
    size_t size;
};
// Writes the pieces into path (created or truncated, mode 0660). 0, or 65535 after an error
// line when the file cannot be opened or a write falls short.
int writeDumpFile(const char* algoName, const char* path, const DumpPiece* pieces, size_t count);

// Opens an algorithm library as the adapters do (RTLD_NOW | RTLD_NODELETE, device path mapped).
void* openLibrary(const char* path);
// The loader's last error text (never null).
const char* loaderError();

// Opens libPath and binds its entry table through entrySymbol (int entry(Table*)). The entry
// fills a scratch table, so a failure leaves *table and *lib untouched: one error line, the
// library closed again, and 1. 0 when bound.
template <typename Table>
int bindLibraryTable(const char* algoName, const char* libPath, const char* entrySymbol, void** lib,
                     Table* table) {
    dlerror();
    void* handle = openLibrary(libPath);
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s loadlibrary: %s failed reason = %s", algoName, libPath, loaderError());
        return 1;
    }
    DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s loadlibrary:dlopen in %s sucessed", algoName, libPath);
    dlerror();
    using Entry = int (*)(Table*);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, entrySymbol));
    if (entry == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s loadlibrary:find %s is nullptr!", algoName, entrySymbol);
        dizfs::dlclose(handle);
        return 1;
    }
    Table scratch;
    std::memset(&scratch, 0, sizeof(scratch));
    int status = entry(&scratch);
    if (status != 0) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s loadlibrary:find %s failed!", algoName, entrySymbol);
        dizfs::dlclose(handle);
        return 1;
    }
    *table = scratch;
    *lib = handle;
    return 0;
}

// The adapters' unload: closes the library; the table is kept while a handle is held (the
// code stays mapped under RTLD_NODELETE, so the handle can still be released).
template <typename Table>
void unloadAlgoTable(const char* algoName, const void* algoHandle, void** lib, Table* table) {
    if (*lib != nullptr) {
        dizfs::dlclose(*lib);
        *lib = nullptr;
    }
    if (algoHandle != nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s library closed while handle %p is held", algoName, algoHandle);
    } else {
        std::memset(table, 0, sizeof(*table));
    }
}

// The adapters' load: refuses while the library's handle is held (uninitName names the call
// that releases it), records the algorithm name, closes a library still held, then binds.
template <typename Table, size_t N>
int loadAlgoTable(const char* libPath, const char* algoName, const char* entrySymbol, const char* uninitName,
                  const void* algoHandle, char (&name)[N], void** lib, Table* table) {
    if (libPath == nullptr || algoName == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "lib_path %p pAlgoName %p", static_cast<const void*>(libPath),
                 static_cast<const void*>(algoName));
        return 1;
    }
    if (algoHandle != nullptr) {
        // The table belongs to the library that made the handle.
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle %p still held: %s before loading %s", name, algoHandle,
                 uninitName, libPath);
        return 1;
    }
    snprintf(name, N, "%s", algoName);
    if (*lib != nullptr) {
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s closes the library it held before loading %s", name, libPath);
        unloadAlgoTable(name, algoHandle, lib, table);
    }
    return bindLibraryTable(name, libPath, entrySymbol, lib, table);
}

// ---- The library calls both adapters make alike ----

// Runs one call into the library under the host's timer named timerName; its status, with the
// milliseconds it took in *ms.
template <class Call>
int timedCall(const char* timerName, double* ms, Call call) {
    AutoTimeCalculater timer(timerName, 0, 0);
    const int status = call();
    *ms = static_cast<double>(timer.getAlgoProcTime());
    return status;
}

// Where the shared call bodies put an adapter's timing samples: its calculateTimeVariance.
template <class Adapter>
auto timeRecorder(Adapter* adapter) {
    return [adapter](double ms, TimeFlag flag, TimeProcessFlag processFlag) {
        adapter->calculateTimeVariance(ms, flag, processFlag);
    };
}

// How an adapter answers an init while it holds a handle: keep the held one and answer 0, or
// release it first so that the new one does not leak it.
enum class HeldHandle { Keep, Release };

// The init of both adapters over their entry table (algoInitHandle, releaseHandle, setLogStatus,
// get_version): the library's log level, the timed init, its version line. record(ms, flag,
// processFlag) takes the timing sample.
template <class Table, class Record>
int initAlgoHandle(const char* algoName, const char* timerName, HeldHandle held, Table& api, void*& handle,
                   TimeStats& processTimes, void* param, int logLevel, Record record) {
    DIZ_LOGI(ALGO_ALGO_BASE, "E");
    processTimes.reset();
    if (api.algoInitHandle == nullptr || (handle != nullptr && held == HeldHandle::Keep)) {
        // A held handle is kept: the library is not asked for a second one.
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s function: algoInitHandle is nullptr", algoName);
        DIZ_LOGI(ALGO_ALGO_BASE, "X");
        return 0;
    }
    if (handle != nullptr) {
        if (api.releaseHandle == nullptr) {
            DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle %p held and no releaseHandle: refusing a second init",
                     algoName, handle);
            return 1;
        }
        const int released = api.releaseHandle(handle, nullptr);
        if (released != 0) {
            DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s release of the held handle %p failed: %d", algoName, handle, released);
            return released;
        }
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s released the held handle %p before a new init", algoName, handle);
        handle = nullptr;
    }
    if (api.setLogStatus != nullptr) {
        api.setLogStatus(logLevel);
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s function: setLogStatus is nullptr", algoName);
    }
    double ms = 0.0;
    const int status = timedCall(timerName, &ms, [&] { return api.algoInitHandle(&handle, param); });
    record(ms, TIME_FLAG_INIT, TIME_PROCESS_NONE);
    if (api.get_version != nullptr) {
        if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_ALGO_BASE.id)) {
            const char* version = api.get_version();
            DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s version:%s", algoName, version != nullptr ? version : "(null)");
        }
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s function: get_version is nullptr", algoName);
    }
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s get the handle is nullptr", algoName);
        return 1;
    }
    DIZ_LOGI(ALGO_ALGO_BASE, "X");
    return status;
}

// The uninit of both adapters: the timed release of the handle (0 when there is none to release).
template <class Table, class Record>
int uninitAlgoHandle(const char* algoName, const char* timerName, bool edgeLines, Table& api, void*& handle,
                     TimeStats& processTimes, void* param, Record record) {
    if (edgeLines) DIZ_LOGI(ALGO_ALGO_BASE, "E");
    processTimes.reset();
    int status = 0;
    if (handle != nullptr && api.releaseHandle != nullptr) {
        double ms = 0.0;
        status = timedCall(timerName, &ms, [&] { return api.releaseHandle(handle, param); });
        record(ms, TIME_FLAG_UNINIT, TIME_PROCESS_NONE);
        handle = nullptr;
    } else {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s function: releaseHandle is nullptr", algoName);
    }
    if (edgeLines) DIZ_LOGI(ALGO_ALGO_BASE, "X");
    return status;
}

// A process call of the library under the handle: the "E" and "X" lines, the timed call and its
// sample; 1 with an error line when the handle or the entry (named entryName) is missing.
template <class Entry, class Record, class Call>
int processAlgoCall(const char* algoName, const char* timerName, const char* entryName, void* handle, Entry entry,
                    TimeProcessFlag flag, Record record, Call call) {
    DIZ_LOGI(ALGO_ALGO_BASE, "E");
    if (handle == nullptr || entry == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s handle %p %s %p", algoName, handle, entryName,
                 reinterpret_cast<void*>(entry));
        DIZ_LOGI(ALGO_ALGO_BASE, "X");
        return 1;
    }
    double ms = 0.0;
    const int status = timedCall(timerName, &ms, call);
    record(ms, TIME_FLAG_PROCESS, flag);
    DIZ_LOGI(ALGO_ALGO_BASE, "X");
    return status;
}

// Saturating conversions of computed values.
int32_t clampToInt32(int64_t value);
uint32_t truncToUnsigned(float value);
int32_t truncToInt32(float value);

// ---- Image record operations, the same for both generations' records ----

template <class ImageT>
int copyImageRecord(const char* algoName, ImageT* src, ImageT* dst) {
    if (src == nullptr || dst == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s  pImage %p pDstImage %p", algoName, static_cast<void*>(src),
                 static_cast<void*>(dst));
        return 1;
    }
    if (src == dst) return 0;
    dst->imageWidth = src->imageWidth;
    dst->imageHeight = src->imageHeight;
    dst->numPlane = src->numPlane;
    dst->imageSize = src->imageSize;
    dst->imageBufferSize = src->imageBufferSize;
    dst->bufferType = src->bufferType;
    dst->orientation = src->orientation;
    dst->format = src->format;
    int planes = src->numPlane < 0 ? 0 : (src->numPlane > ImageT::kMaxPlanes ? ImageT::kMaxPlanes : src->numPlane);
    for (int k = 0; k < planes; ++k) {
        const typename ImageT::Plane& s = src->planes[k];
        typename ImageT::Plane& d = dst->planes[k];
        if (s.data == nullptr || d.data == nullptr) {
            DIZ_LOGE(ALGO_ALGO_BASE, "%d image data:%p, dst image data:%p", k, static_cast<void*>(s.data),
                     static_cast<void*>(d.data));
            return kImageOpFailed;
        }
        // The destination's plane_size is what its plane holds.
        const int32_t room = d.plane_size;
        if (s.plane_size < 0 || s.plane_size > room) {
            DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s plane %d of %d bytes does not fit the destination's %d bytes",
                     algoName, k, s.plane_size, room);
            return kImageOpFailed;
        }
        d.width = s.width;
        d.height = s.height;
        d.stride = s.stride;
        d.scanline = s.scanline;
        d.plane_size = s.plane_size;
        d.fd = s.fd;
        std::memmove(d.data, s.data, static_cast<size_t>(s.plane_size));
    }
    return 0;
}

template <class ImageT>
int printImageRecord(const char* algoName, const ImageT* image) {
    if (image == nullptr) {
        DIZ_LOGE(ALGO_ALGO_BASE, "algo: %s image:%p", algoName, static_cast<const void*>(image));
        return 1;
    }
    DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s numPlane %d bt %d o %d image_info(%d %d %d %d) format %d", algoName,
             image->numPlane, image->bufferType, image->orientation, image->imageWidth, image->imageHeight,
             image->imageSize, image->imageBufferSize, image->format);
    int planes = image->numPlane < 0 ? 0 : (image->numPlane > ImageT::kMaxPlanes ? ImageT::kMaxPlanes : image->numPlane);
    for (int k = 0; k < planes; ++k) {
        const typename ImageT::Plane& p = image->planes[k];
        DIZ_LOGI(ALGO_ALGO_BASE, "algo: %s planes.[%d](w:%d h:%d stride:%d scanline:%d data:%p plane_size:%d)",
                 algoName, k, p.width, p.height, p.stride, p.scanline, static_cast<void*>(p.data), p.plane_size);
    }
    return 0;
}

// Header of an image from a locked buffer (format and planes are written by the callers).
template <class ImageT>
void fillImageHeader(const DizBufferPlanes* planes, ImageT* image) {
    image->bufferType = 1;
    image->numPlane = static_cast<int32_t>(planes->planeCount > static_cast<uint32_t>(ImageT::kMaxPlanes)
                                               ? ImageT::kMaxPlanes
                                               : planes->planeCount);
    image->imageWidth = clampToInt32(planes->width);
    image->imageHeight = clampToInt32(planes->height);
    image->imageSize = clampToInt32(static_cast<int64_t>(planes->width) * planes->height);
    image->imageBufferSize = 0;
}

// Plane slot k from plane k of the view, with the given width and height.
template <class PlaneT>
void fillPlane(const DizBufferPlane& src, int32_t width, int32_t height, int fd, PlaneT* dst) {
    dst->width = width;
    dst->height = height;
    dst->stride = clampToInt32(src.rowStride);
    dst->scanline = clampToInt32(src.scanline);
    dst->plane_size = clampToInt32(static_cast<int64_t>(src.rowStride) * src.scanline);
    dst->fd = fd;
    dst->data = static_cast<uint8_t*>(src.data);
}

// Luma plane and the interleaved chroma plane of half height.
template <class ImageT>
void fillTwoPlanes(const DizBufferPlanes* planes, ImageT* image, int fd) {
    fillPlane(planes->planes[0], image->imageWidth, image->imageHeight, fd, &image->planes[0]);
    fillPlane(planes->planes[1], image->imageWidth, image->imageHeight / 2, fd, &image->planes[1]);
    image->imageBufferSize = clampToInt32(static_cast<int64_t>(image->planes[0].plane_size) +
                                          image->planes[1].plane_size);
}

template <class ImageT>
void fillOnePlane(const DizBufferPlanes* planes, ImageT* image, int fd) {
    fillPlane(planes->planes[0], image->imageWidth, image->imageHeight, fd, &image->planes[0]);
    image->imageBufferSize = image->planes[0].plane_size;
}

}  // namespace algobase
}  // namespace android
