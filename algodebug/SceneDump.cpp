#include "SceneDump.h"

#include <cutils/properties.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"

#define SD_LOGI(fmt, ...) DIZ_LOGI(ALGO_CAMDEBUG, fmt, ##__VA_ARGS__)
#define SD_LOGD(fmt, ...) DIZ_LOGD(ALGO_CAMDEBUG, fmt, ##__VA_ARGS__)
#define SD_LOGE(fmt, ...) DIZ_LOGE(ALGO_CAMDEBUG, fmt, ##__VA_ARGS__)

namespace {

constexpr const char* kEnableProperty = "persist.camera.scenedump.enable";
constexpr mode_t kFolderMode = 0777;
constexpr uint32_t kFormatNv21 = 17;
constexpr uint32_t kFormatYuv420 = 35;
constexpr uint64_t kLockUsage = 3;

// The description file of a hardware-buffer dump (the layout of AHardwareBuffer_Desc).
struct BufferDescFile {
    uint32_t width;
    uint32_t height;
    uint32_t layers;
    uint32_t format;
    uint64_t usage;
    uint32_t stride;
    uint32_t rfu0;
    uint64_t rfu1;
};
static_assert(sizeof(BufferDescFile) == 40, "description file is 40 bytes");

bool folderExists(const char* folder) {
    struct ::stat st {};
    return dizfs::stat(folder, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

SceneDump::SceneDump(const char* folder) : mDumpPath{}, mDumpLevel(0) {
    if (!g_PropEnableFlag) return;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(kEnableProperty, value, "") <= 0 || value[0] == '\0') return;
    mDumpLevel = std::atoi(value);
    if (mDumpLevel == 0) return;
    useFolder(folder);
}

SceneDump::~SceneDump() = default;

void SceneDump::useFolder(const char* folder) {
    if (folder == nullptr || (!folderExists(folder) && dizfs::mkdir(folder, kFolderMode) != 0)) {
        SD_LOGE("create folder %s failed, use %s", folder != nullptr ? folder : "(null)", kDefaultDumpPath);
        folder = kDefaultDumpPath;
        if (!folderExists(folder)) dizfs::mkdir(folder, kFolderMode);
    }
    std::snprintf(mDumpPath, sizeof(mDumpPath), "%s", folder);
}

void SceneDump::resetDumpPath(const char* folder) {
    if (mDumpLevel == 0) return;
    useFolder(folder);
}

uint64_t SceneDump::getTime() {
    SD_LOGI("E");
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t us = static_cast<uint64_t>(ts.tv_sec) * 1000000ULL + static_cast<uint64_t>(ts.tv_nsec) / 1000ULL;
    SD_LOGI("X");
    return us;
}

void SceneDump::dump(const void* data, size_t size, const char* path) {
    SD_LOGI("E");
    FILE* file = path != nullptr ? dizfs::fopen(path, "wb") : nullptr;
    if (file == nullptr) {
        SD_LOGE("create %s failed!", path != nullptr ? path : "(null)");
        SD_LOGI("X");
        return;
    }
    const size_t written = size > 0 ? std::fwrite(data, 1, size, file) : 0;
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    // A short or failed write is logged as such, not as a success.
    if (written == size && flushed && closed) {
        SD_LOGI("dump %s success!", path);
    } else {
        SD_LOGE("write %s failed! %zu of %zu bytes", path, written, size);
    }
    SD_LOGI("X");
}

void SceneDump::dumpData(const void* data, size_t size, const char* name) {
    SD_LOGI("E");
    if (data == nullptr || mDumpLevel == 0) return;
    char stamp[kPathSize];
    std::snprintf(stamp, sizeof(stamp), "%" PRIu64, getTime());
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s/%s__[%s]", mDumpPath, stamp, name != nullptr ? name : "");
    const std::string file(path);
    dump(data, size, file.c_str());
    mDumpNames.emplace_back(path);
    mDumpFiles.push_back(file);
    SD_LOGI("X");
}

void SceneDump::dumpHardwareBuffer(void* buffer, const char* name) {
    SD_LOGI("E");
    if (mDumpLevel == 0) return;
    const params_list_t attrs(1);
    DizBufferDesc desc;
    desc.reset();
    camDizBufferDesc(buffer, &desc, attrs);
    SD_LOGI("hardwareBuffer desc: usage %llu, format %u, width %u, height %u, rowStride %u, sizeNoPadding %u, "
            "allocSize %u",
            static_cast<unsigned long long>(desc.usage), desc.format, desc.width, desc.height, desc.rowStride,
            desc.sizeNoPadding, desc.allocSize);
    if (desc.format != kFormatNv21 && desc.format != kFormatYuv420) {
        SD_LOGE("unsupported format, return");
        return;
    }
    const char* base = name != nullptr ? name : "";
    char fileName[kPathSize];
    const BufferDescFile record{desc.width, desc.height, 1, desc.format, desc.usage, desc.rowStride, 0, 0};
    std::snprintf(fileName, sizeof(fileName), "%s.desc", base);
    dumpData(&record, sizeof(record), fileName);

    DizBufferPlanes planes;
    planes.reset();
    const bool locked = camDizBufferLockPlanes(buffer, &planes, kLockUsage, -1, attrs) == 0;
    // The luma plane and then the chroma plane, each stride x scanline bytes, read from its
    // own address and never past the buffer's allocation.
    const DizBufferPlane& luma = planes.planes[0];
    const DizBufferPlane& chroma = planes.planes[1];
    const size_t lumaBytes = static_cast<size_t>(luma.rowStride) * luma.scanline;
    const size_t chromaBytes = chroma.data != nullptr ? static_cast<size_t>(chroma.rowStride) * chroma.scanline : 0;
    size_t total = lumaBytes + chromaBytes;
    if (planes.allocSize != 0 && total > planes.allocSize) total = planes.allocSize;
    std::snprintf(fileName, sizeof(fileName), "%s.yuv", base);
    const auto* lumaData = static_cast<const uint8_t*>(luma.data);
    if (lumaData == nullptr || chroma.data == nullptr || chroma.data == lumaData + lumaBytes) {
        dumpData(lumaData, total, fileName);
    } else {
        std::vector<uint8_t> image(total);
        const size_t first = std::min(lumaBytes, total);
        std::memcpy(image.data(), lumaData, first);
        std::memcpy(image.data() + first, chroma.data, total - first);
        dumpData(image.data(), image.size(), fileName);
    }
    if (locked) camDizBufferUnlock(buffer, nullptr, attrs);
    SD_LOGI("X");
}

void SceneDump::dumpTexture(int /*texture*/, int /*width*/, int /*height*/, const char* /*name*/) {
    SD_LOGI("E");
    if (mDumpLevel == 0) return;
    SD_LOGI("X");
}

void SceneDump::eraseDump() {
    if (mDumpLevel == 0) return;
    SD_LOGI("E");
    for (const std::string& file : mDumpFiles) {
        const int ret = dizfs::remove(file.c_str());
        if (ret == 0) {
            SD_LOGI("remove %s success!", file.c_str());
        } else {
            SD_LOGE("remove failed! ret = %d", ret);
        }
    }
    mDumpFiles.clear();
    mDumpNames.clear();
    SD_LOGI("X");
}

void SceneDump::renameDumpSuffix(const char* suffix) {
    SD_LOGI("E");
    if (mDumpLevel == 0) return;
    for (size_t i = 0; i < mDumpNames.size() && i < mDumpFiles.size(); ++i) {
        char target[kPathSize];
        std::snprintf(target, sizeof(target), "%s__[%s]", mDumpNames[i].c_str(), suffix != nullptr ? suffix : "");
        const int ret = dizfs::rename(mDumpFiles[i].c_str(), target);
        if (ret == 0) {
            SD_LOGI("rename %s success!", mDumpFiles[i].c_str());
        } else {
            SD_LOGE("rename %s failed! ret = %d", mDumpFiles[i].c_str(), ret);
        }
    }
    mDumpFiles.clear();
    mDumpNames.clear();
    SD_LOGI("X");
}

size_t readDataFromFile(void* dst, size_t size, const char* path) {
    SD_LOGI("E");
    // Opened for reading only: a dump without write permission still reads back.
    FILE* file = path != nullptr ? dizfs::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        SD_LOGE("%s not exist", path != nullptr ? path : "(null)");
        SD_LOGI("X");
        return 0;
    }
    const size_t got = dst != nullptr && size > 0 ? std::fread(dst, 1, size, file) : 0;
    SD_LOGD("fread ret is %d", static_cast<int>(got));
    std::fclose(file);
    SD_LOGI("%s exist", path);
    SD_LOGI("X");
    return got;
}
