#include "FaceDebugDump.h"

#include <android/log.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"

#define FD_DEBUG(fn, line, fmt, ...) \
    __android_log_print(ANDROID_LOG_DEBUG, "debug_info", "[%s][%d]: " fmt, fn, line, ##__VA_ARGS__)
#define FD_ERROR(fn, line, fmt, ...) \
    __android_log_print(ANDROID_LOG_ERROR, "debug_info", "[%s][%d]: " fmt, fn, line, ##__VA_ARGS__)

namespace faceinfo {

void saveFrameAt(const char* fn, int openFailPriority, const void* data, const char* path, int32_t width,
                 int32_t height, const char* tag) {
    if (data == nullptr || path == nullptr) return;
    FILE* f = dizfs::fopen(path, "w+");
    __android_log_print(ANDROID_LOG_DEBUG, tag, "[%s][%d]: %s", fn, 142, path);
    if (f == nullptr) {
        __android_log_print(openFailPriority, tag, "[%s][%d]: open fail errno = %d reason = %s \n", fn, 145, errno,
                            strerror(errno));
        return;
    }
    const int64_t bytes = static_cast<int64_t>(width) * height * 3 / 2;
    const size_t written = bytes > 0 ? fwrite(data, static_cast<size_t>(bytes), 1, f) : 0;
    __android_log_print(ANDROID_LOG_DEBUG, tag, "[%s][%d]: nums: %zu", fn, 149, written);
    fclose(f);
}

bool dumpPlanesAt(const char* fn, int openFailPriority, const uint8_t* luma, const uint8_t* chroma, int32_t stride,
                  int32_t scanline, const char* name, const char* tag) {
    const int64_t n = static_cast<int64_t>(stride) * scanline;
    uint8_t* buffer = n < 1 || luma == nullptr
                          ? nullptr
                          : static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(n * 3 / 2), __FILE__,
                                                                              __LINE__));
    if (buffer == nullptr) {
        __android_log_print(ANDROID_LOG_ERROR, tag, "[%s][%d]: pBuffer is null!!!", fn, 168);
        return false;
    }
    std::memcpy(buffer, luma, static_cast<size_t>(n));
    if (chroma != nullptr)
        std::memcpy(buffer + n, chroma, static_cast<size_t>(n / 2));
    else
        std::memset(buffer + n, 0, static_cast<size_t>(n / 2));
    saveFrameAt(fn, openFailPriority, buffer, name, stride, scanline, tag);
    DIZMemTrace::Native::free(buffer, __FILE__, __LINE__);
    return true;
}

int64_t readOfflineFrame(const OfflineTexts& t, const char* path, int32_t width, int32_t height,
                         unsigned char** buffer) {
    const char* fn = t.function;
    const int64_t n = static_cast<int64_t>(width) * height;
    const size_t bytes = n > 0 ? static_cast<size_t>(n * 3 / 2) : 0;
    // A buffer made for a smaller frame is not reused.
    if (*buffer != nullptr && DIZMemTrace::allocationSize(*buffer) < bytes) {
        DIZMemTrace::Native::free(*buffer, __FILE__, __LINE__);
        *buffer = nullptr;
    }
    if (*buffer == nullptr) {
        FD_DEBUG(fn, 190, "%s", t.noBuffer);
        if (bytes > 0 && static_cast<int64_t>(bytes) >= t.minBytes)
            *buffer = static_cast<unsigned char*>(DIZMemTrace::Native::malloc(bytes, __FILE__, __LINE__));
        if (*buffer == nullptr) {
            __android_log_print(t.allocFailedPriority, "debug_info", "[%s][%d]: %s", fn, 194, t.allocFailed);
            return -1;
        }
    }
    if (t.createMissing) {
        // A developer places the file; an empty one is left for it (not world-writable).
        const int fd = dizfs::open(path, O_RDONLY | O_CREAT, 0644);
        if (fd < 0) return -1;
        ::close(fd);
    }
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) {
        if (t.openFailed != nullptr) FD_DEBUG(fn, 199, "%s", t.openFailed);
        return -1;
    }
    auto* temp = static_cast<unsigned char*>(DIZMemTrace::Native::calloc(bytes, 1, __FILE__, __LINE__));
    if (temp == nullptr) {
        FD_ERROR(fn, 204, "alloc fail");
        fclose(f);
        return -1;
    }
    const size_t got = fread(temp, 1, bytes, f);
    std::memcpy(*buffer, temp, bytes);
    DIZMemTrace::Native::free(temp, __FILE__, __LINE__);
    fclose(f);
    return static_cast<int64_t>(got);
}

}  // namespace faceinfo

extern "C" {

void saveDumpData_FD(const void* data, const char* path, int32_t width, int32_t height) {
    faceinfo::saveFrameAt("saveDumpData_FD", ANDROID_LOG_ERROR, data, path, width, height);
}

void fbdump_FD(img_info* frame, FbCommand* command, uint64_t value, const char* format) {
    if (frame == nullptr || command == nullptr) {
        FD_ERROR("fbdump_FD", 160, "inImageData or fbCommand is null, not dump");
        return;
    }
    if (command->mode < 1 || format == nullptr) return;
    char name[256];
    std::snprintf(name, sizeof(name), format, static_cast<unsigned long long>(command->dump_time), frame->stride,
                  frame->scanline, frame->width, frame->height, static_cast<unsigned long long>(value));
    faceinfo::dumpPlanesAt("fbdump_FD", ANDROID_LOG_ERROR, frame->planes[0], frame->planes[1], frame->stride,
                           frame->scanline, name);
}

}  // extern "C"

void replaceOfflineData_FD(img_info* frame, FbCommand* command, unsigned char** buffer) {
    if (frame == nullptr || command == nullptr || buffer == nullptr || command->mode != 2) return;
    const int32_t w = command->offlineWidth, h = command->offlineHeight;
    const char* path = "/data/fbdump/int.yuv";
    static const faceinfo::OfflineTexts kTexts{"replaceOfflineData_FD", "*simualtionY is null ,fb malloc",
                                               "simualtionY is null!", ANDROID_LOG_ERROR, nullptr, 1, true};
    const int64_t got = faceinfo::readOfflineFrame(kTexts, path, w, h, buffer);
    // The frame takes the offline size only with planes that hold it: a refused read keeps its own.
    if (got < 0) return;
    frame->width = frame->stride = w;
    frame->height = frame->scanline = h;
    frame->pitches[0] = frame->pitches[1] = w;
    frame->planes[0] = *buffer;
    frame->planes[1] = *buffer + static_cast<int64_t>(w) * h;
    FD_DEBUG("replaceOfflineData_FD", 214, "read dump: %s, lengthyuv: %d", path, static_cast<int>(got));
}
