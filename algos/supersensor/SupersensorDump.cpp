// Super sensor copy-back of the engine's output and the NV21 dump writer.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "supersensor/VimoSupersensor.h"

namespace android {

void supersensorCrop2padding(const uint8_t* src, uint8_t* dst, int srcWidth, int srcRows, int dstStride,
                             int dstScanline) {
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor_crop2padding start.");
    if (src != nullptr && dst != nullptr && srcWidth > 0 && srcRows >= 1) {
        for (int y = 0; y < srcRows; ++y)
            std::memcpy(dst + size_t(y) * size_t(dstStride), src + size_t(y) * size_t(srcWidth), size_t(srcWidth));
        if (srcRows != 1) {
            const uint8_t* s = src + size_t(srcWidth) * size_t(srcRows);
            uint8_t* d = dst + size_t(dstStride) * size_t(dstScanline);
            for (int y = 0; y < srcRows / 2; ++y)
                std::memcpy(d + size_t(y) * size_t(dstStride), s + size_t(y) * size_t(srcWidth), size_t(srcWidth));
        }
    }
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensor_crop2padding end.");
}

int supersensorDump(const void* buffer, int index, int width, int height, const char* suffix, int group,
                    const DateTime* time) {
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorDump start.");
    DateTime t{};
    if (time != nullptr) t = *time;
    const std::string folder = DIZDump::getDumpPath() + "supersensor/";
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        dizfs::mkdir(folder.substr(0, at).c_str(), 0777);
    char path[256] = {0};
    std::snprintf(path, sizeof(path), "%sIMG%04u%02u%02u%02u%02u%02u_group%d_id%d_%dx%d_%s.NV21", folder.c_str(),
                  unsigned(t.year + 1900), unsigned(t.month + 1), unsigned(t.day), unsigned(t.hour),
                  unsigned(t.minute), unsigned(t.second), group, index, width, height,
                  suffix != nullptr ? suffix : "");
    const int fd = dizfs::open(path, O_RDWR | O_CREAT, 0777);
    DIZ_LOGI(ALGO_SUPERSENSOR, "file_name:%s, file_fd:%d", path, fd);
    if (fd < 0 || buffer == nullptr || width <= 0 || height <= 0) {
        DIZ_LOGE(ALGO_SUPERSENSOR, "failed to write dump to :%s, length:%d!", path, 0);
        if (fd >= 0) close(fd);
        return 0;
    }
    const size_t bytes = size_t(width) * size_t(height) * 3 / 2;
    const ssize_t written = write(fd, buffer, bytes);
    close(fd);
    const int count = written > 0 ? int(written) : 0;
    DIZ_LOGI(ALGO_SUPERSENSOR, "success write dump to :%s, length:%d.", path, count);
    DIZ_LOGI(ALGO_SUPERSENSOR, "supersensorDump end.");
    return count;
}

}  // namespace android
