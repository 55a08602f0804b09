#include "fusion/qcom/FusionDumpFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

namespace android {
namespace fusion {
namespace dumpfiles {

namespace {

unsigned u(int v) { return static_cast<unsigned>(v); }

}  // namespace

std::string folder() { return DIZDump::getDumpPath() + "fusionblurless/"; }

void inputName(char* out, size_t size, const char* prefix, const DateTime& t, int index, const ASVLOffscreen& image,
               int camera) {
    std::snprintf(out, size, "%sIMG_%04u%02u%02u%02u%02u%02u_%d_%dX%d_[%d]1000000_V1000000.NV21", prefix,
                  u(t.year + 1900), u(t.month + 1), u(t.day), u(t.hour), u(t.minute), u(t.second), index,
                  image.i32Width, image.i32Height, camera);
}

void parameterName(char* out, size_t size, const DateTime& t, int index) {
    std::snprintf(out, size, "%sIMG_%04u%02u%02u%02u%02u%02u_%d_parameter_data.txt", folder().c_str(),
                  u(t.year + 1900), u(t.month + 1), u(t.day), u(t.hour), u(t.minute), u(t.second), index);
}

int open(const char* path) {
    const std::string dir = folder();
    if (path == nullptr || std::strncmp(path, dir.c_str(), dir.size()) != 0 || path[dir.size()] == '\0' ||
        std::strchr(path + dir.size(), '/') != nullptr || std::strstr(path + dir.size(), "..") != nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Created 0660: a camera dump is not left world-writable or executable.
    return dizfs::open(path, O_RDWR | O_CREAT, 0660);
}

bool writeAll(int fd, const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        if (p == nullptr) return false;
        const ssize_t n = ::write(fd, p, bytes);
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

PlaneBytes writeNv21(int fd, const ASVLOffscreen& image) {
    const size_t rows = image.i32Height > 0 ? static_cast<size_t>(image.i32Height) : 0;
    const size_t pitch = image.pi32Pitch[0] > 0 ? static_cast<size_t>(image.pi32Pitch[0]) : 0;
    PlaneBytes b;
    if (writeAll(fd, image.ppu8Plane[0], rows * pitch)) b.luma = static_cast<long>(rows * pitch);
    if (writeAll(fd, image.ppu8Plane[1], rows / 2 * pitch)) b.chroma = static_cast<long>(rows / 2 * pitch);
    return b;
}

void writeImage(const ASVLOffscreen* image, const char* path, const char* prefix) {
    if (image == nullptr || path == nullptr || image->ppu8Plane[0] == nullptr || image->ppu8Plane[1] == nullptr) {
        DIZ_LOGE(ALGO_PF, "[ARC_TCF]%s:%d: NULL POINTER!", __func__, __LINE__);
        return;
    }
    DIZ_LOGI(ALGO_FUSION, "%stry to open file : %s", prefix, path);
    const int fd = open(path);
    if (fd < 0) {
        DIZ_LOGE(ALGO_FUSION, "%sfileopen  error: %d", prefix, errno);
        return;
    }
    DIZ_LOGI(ALGO_FUSION, "%sdualDumpYUVData open success", prefix);
    const PlaneBytes b = writeNv21(fd, *image);
    if (b.luma >= 0) DIZ_LOGI(ALGO_FUSION, "%splane[0] bytes_read: %u", prefix, static_cast<unsigned>(b.luma));
    if (b.chroma >= 0) DIZ_LOGI(ALGO_FUSION, "%splane[1] bytes_read: %u", prefix, static_cast<unsigned>(b.chroma));
    ::close(fd);
}

void Text::add(const char* format, ...) {
    if (size_ == 0 || at_ + 1 >= size_) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(p_ + at_, size_ - at_, format, args);
    va_end(args);
    if (n > 0) at_ = at_ + static_cast<size_t>(n) < size_ - 1 ? at_ + static_cast<size_t>(n) : size_ - 1;
}

}  // namespace dumpfiles
}  // namespace fusion
}  // namespace android
