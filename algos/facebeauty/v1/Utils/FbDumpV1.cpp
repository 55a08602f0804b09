#include "FbDumpV1.h"

#include <android/log.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

#define DLOG(prio, fmt, ...) \
    __android_log_print(prio, "debug_info", "[%s][%d]: " fmt, __func__, __LINE__, ##__VA_ARGS__)

namespace {

// stride x scanline luma bytes and half as many chroma bytes in one tracked block; null without
// planes, geometry or memory.
uint8_t* packPlanes(const uint8_t* luma, const uint8_t* chroma, int32_t stride, int32_t scanline) {
    const int64_t n = static_cast<int64_t>(stride) * scanline;
    if (n < 1 || luma == nullptr || chroma == nullptr) return nullptr;
    auto* block = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(n * 3 / 2), __FILE__, __LINE__));
    if (block == nullptr) return nullptr;
    std::memcpy(block, luma, static_cast<size_t>(n));
    std::memcpy(block + n, chroma, static_cast<size_t>(n / 2));
    return block;
}

}  // namespace

int saveDumpDataV1(const void* data, const char* path, int stride, int scanline) {
    DLOG(ANDROID_LOG_INFO, "%s", path);
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) {
        DLOG(ANDROID_LOG_ERROR, "open fail errno = %d reason = %s \n", errno, std::strerror(errno));
        return -1;
    }
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(scanline) * 3 / 2;
    const size_t nums = std::fwrite(data, bytes, 1, f);
    DLOG(ANDROID_LOG_INFO, "nums: %zu", nums);
    std::fclose(f);
    return 0;
}

void fbdumpV1(fbv1::FbImageData* image, fbv1::FbCommand* command, const char* tag, const char* pattern) {
    if (image == nullptr || command == nullptr) {
        DLOG(ANDROID_LOG_ERROR, "inImageData or fbCommand is null, not dump");
        return;
    }
    if (command->fbdump < 1) return;
    DLOG(ANDROID_LOG_ERROR, "Current dump addr is %p", static_cast<void*>(image->planes[0]));
    uint8_t* block = packPlanes(image->planes[0], image->planes[1], image->stride, image->scanline);
    if (block == nullptr) {
        DLOG(ANDROID_LOG_ERROR, "pBuffer is NULL!!!");
        return;
    }
    const bool sim = command->fbdump >= 2;
    char path[256];
    std::snprintf(path, sizeof(path), pattern, sim ? "" : "IMG", sim ? command->simName : command->currentTime,
                  image->width, image->height, image->stride, image->scanline, tag);
    saveDumpDataV1(block, path, image->stride, image->scanline);
    DIZMemTrace::Native::free(block, __FILE__, __LINE__);
}

void fbdumpHardwareBufferV1(fbv1::FbImageData* image, fbv1::FbCommand* command, const char* tag,
                            const char* pattern) {
    if (image == nullptr || command == nullptr) {
        DLOG(ANDROID_LOG_ERROR, "inImageData or fbCommand is null, not dump");
        return;
    }
    if (command->fbdump < 1) return;
    const params_list_t attrs;
    camDizBufferUnlock(image->bufferHandle, 0, attrs);
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(image->bufferHandle, &planes, 0x33, -1, attrs) != 0 ||
        planes.planes[0].data == nullptr || planes.planes[1].data == nullptr) {
        DLOG(ANDROID_LOG_ERROR, "relock of %p failed, not dump", image->bufferHandle);
        return;
    }
    image->planes[0] = static_cast<uint8_t*>(planes.planes[0].data);
    image->planes[1] = static_cast<uint8_t*>(planes.planes[1].data);
    image->width = static_cast<int32_t>(planes.width);
    image->height = static_cast<int32_t>(planes.height);
    image->stride = static_cast<int32_t>(planes.planes[0].rowStride);
    image->scanline = static_cast<int32_t>(planes.planes[0].scanline);
    DLOG(ANDROID_LOG_ERROR, "inputYBuffers: %p, inputUVBuffers: %p", static_cast<void*>(image->planes[0]),
         static_cast<void*>(image->planes[1]));
    fbdumpV1(image, command, tag, pattern);
}

void fbdumpV2(tz_image_data_t image, fbv1::FbCommand* command, const char* tag, const char* pattern) {
    if (command == nullptr || command->fbdump < 1 || pattern == nullptr) return;
    uint8_t* block = packPlanes(image.pBufferY, image.pBufferUV, image.stride, image.scanline);
    if (block == nullptr) return;
    char path[256];
    std::snprintf(path, sizeof(path), pattern, static_cast<long long>(command->dump_time), image.width, image.height,
                  image.stride, image.scanline, tag != nullptr ? tag : "");
    saveDumpDataV1(block, path, image.stride, image.scanline);
    DIZMemTrace::Native::free(block, __FILE__, __LINE__);
}

int DumpMask(const char* buffer, int width, int height, char* path) {
    const int fd = dizfs::open(path, O_RDWR | O_CREAT, 0777);
    if (fd < 0) {
        DIZ_LOGE(ALGO_PF_V1, "failed to write dump, rc: %d ", 0);
        return 0;
    }
    const ssize_t rc = ::write(fd, buffer, static_cast<size_t>(width) * static_cast<size_t>(height));
    DIZ_LOGI(ALGO_PF_V1, "write dump fileName: %s, rc: %d ", path, static_cast<int>(rc));
    ::close(fd);
    return static_cast<int>(rc);
}

void imageFormatTransferDIZToVERID(int32_t format, int32_t* code, bool* tenBit) {
    switch (format) {
        case 17: *code = 3; *tenBit = false; break;
        case 35: *code = 2; *tenBit = false; break;
        case 54: *code = 11; *tenBit = true; break;
        case 0x7FA30C0A: *code = 10; *tenBit = true; break;
        default: break;
    }
}
