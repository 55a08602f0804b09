#include "FaceDebugDump.h"

#include <android/log.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"

#define FD_DEBUG(fn, line, fmt, ...) \
    __android_log_print(ANDROID_LOG_DEBUG, "debug_info", "[%s][%d]: " fmt, fn, line, ##__VA_ARGS__)
#define FD_ERROR(fn, line, fmt, ...) \
    __android_log_print(ANDROID_LOG_ERROR, "debug_info", "[%s][%d]: " fmt, fn, line, ##__VA_ARGS__)

extern "C" {

void saveDumpData_FD(const void* data, const char* path, int32_t width, int32_t height) {
    if (data == nullptr || path == nullptr) return;
    FILE* f = dizfs::fopen(path, "w+");
    FD_DEBUG("saveDumpData_FD", 142, "%s", path);
    if (f == nullptr) {
        FD_ERROR("saveDumpData_FD", 145, "open fail errno = %d reason = %s \n", errno, strerror(errno));
        return;
    }
    const int64_t bytes = static_cast<int64_t>(width) * height * 3 / 2;
    const size_t written = bytes > 0 ? fwrite(data, static_cast<size_t>(bytes), 1, f) : 0;
    FD_DEBUG("saveDumpData_FD", 149, "nums: %zu", written);
    fclose(f);
}

void fbdump_FD(img_info* frame, FbCommand* command, uint64_t value, const char* format) {
    if (frame == nullptr || command == nullptr) {
        FD_ERROR("fbdump_FD", 160, "inImageData or fbCommand is null, not dump");
        return;
    }
    if (command->mode < 1 || format == nullptr) return;
    const int64_t n = static_cast<int64_t>(frame->stride) * frame->scanline;
    uint8_t* buffer = n < 1 || frame->planes[0] == nullptr
                          ? nullptr
                          : static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(n * 3 / 2), __FILE__,
                                                                              __LINE__));
    if (buffer == nullptr) {
        FD_ERROR("fbdump_FD", 168, "pBuffer is null!!!");
        return;
    }
    std::memcpy(buffer, frame->planes[0], static_cast<size_t>(n));
    if (frame->planes[1] != nullptr)
        std::memcpy(buffer + n, frame->planes[1], static_cast<size_t>(n / 2));
    else
        std::memset(buffer + n, 0, static_cast<size_t>(n / 2));
    char name[256];
    std::snprintf(name, sizeof(name), format, static_cast<unsigned long long>(command->dump_time), frame->stride,
                  frame->scanline, frame->width, frame->height, static_cast<unsigned long long>(value));
    saveDumpData_FD(buffer, name, frame->stride, frame->scanline);
    DIZMemTrace::Native::free(buffer, __FILE__, __LINE__);
}

}  // extern "C"

void replaceOfflineData_FD(img_info* frame, FbCommand* command, unsigned char** buffer) {
    if (frame == nullptr || command == nullptr || buffer == nullptr || command->mode != 2) return;
    frame->width = frame->stride = command->offlineWidth;
    frame->height = frame->scanline = command->offlineHeight;
    frame->pitches[0] = frame->pitches[1] = command->offlineWidth;
    const int64_t n = static_cast<int64_t>(frame->stride) * frame->scanline;
    const size_t bytes = n > 0 ? static_cast<size_t>(n * 3 / 2) : 0;
    // A buffer made for a smaller command is not reused.
    if (*buffer != nullptr && DIZMemTrace::allocationSize(*buffer) < bytes) {
        DIZMemTrace::Native::free(*buffer, __FILE__, __LINE__);
        *buffer = nullptr;
    }
    if (*buffer == nullptr) {
        FD_DEBUG("replaceOfflineData_FD", 190, "*simualtionY is null ,fb malloc");
        if (bytes > 0) *buffer = static_cast<unsigned char*>(DIZMemTrace::Native::malloc(bytes, __FILE__, __LINE__));
        if (*buffer == nullptr) {
            FD_ERROR("replaceOfflineData_FD", 194, "simualtionY is null!");
            return;
        }
    }
    const char* path = "/data/fbdump/int.yuv";
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) return;
    auto* temp = static_cast<unsigned char*>(DIZMemTrace::Native::calloc(bytes, 1, __FILE__, __LINE__));
    if (temp == nullptr) {
        FD_ERROR("replaceOfflineData_FD", 204, "alloc fail");
        fclose(f);
        return;
    }
    const size_t got = fread(temp, 1, bytes, f);
    std::memcpy(*buffer, temp, bytes);
    frame->planes[0] = *buffer;
    frame->planes[1] = *buffer + n;
    DIZMemTrace::Native::free(temp, __FILE__, __LINE__);
    FD_DEBUG("replaceOfflineData_FD", 214, "read dump: %s, lengthyuv: %d", path, static_cast<int>(got));
    fclose(f);
}
