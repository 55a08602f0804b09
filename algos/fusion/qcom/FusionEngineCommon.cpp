#include "fusion/qcom/FusionEngineCommon.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

namespace android {
namespace fusion {

bool sensorNameOf(AlgoProcessData* data, camera_metadata* meta, char* out, size_t maxChars) {
    void* name = nullptr;
    size_t count = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.SensorName", &name, &count) != 0 ||
        name == nullptr || count == 0)
        return false;
    const size_t n = strnlen(static_cast<const char*>(name), std::min(count, maxChars));
    std::memcpy(out, name, n);
    out[n] = '\0';
    return true;
}

const EntrySlot* bindEntries(void* dl, const EntrySlot* entries, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        void* sym = dizfs::dlsym(dl, entries[i].name);
        std::memcpy(entries[i].slot, &sym, sizeof(sym));
        if (sym == nullptr) return &entries[i];
    }
    return nullptr;
}

void* openLibrary(const DIZLogModule& tag, const char* path, int flags) {
    void* dl = dizfs::dlopen(path, flags);
    if (dl == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE_TAG(tag, "loadlibrary: %s load failed reason = %s", path, why != nullptr ? why : "");
    }
    return dl;
}

int64_t monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int truncatedIso(double value) {
    // Negative values truncate toward zero too; NaN and values past the int range are held.
    if (value != value) return 0;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return value >= 2147483647.0 ? 2147483647 : static_cast<int>(value);
}

int isoFromGains(float shortGain, float drcGain, float darkBoostGain) {
    if (!(shortGain > 0.9f && darkBoostGain > 0.9f)) return 100;
    const float product = darkBoostGain * (shortGain * drcGain) * 100.0f;
    return truncatedIso(static_cast<double>(product) + 0.5);
}

long writeYuvDump(const char* path, const void* luma, size_t lumaBytes, const void* chroma, size_t chromaBytes, int w,
                  int h) {
    const size_t area = w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
    const size_t y = luma != nullptr ? std::min(area, lumaBytes) : 0;
    const size_t uv = chroma != nullptr ? std::min(area / 2, chromaBytes) : 0;
    // Created 0660, not world-writable: a dump is no other user's to write.
    const int fd = dizfs::open(path, O_RDWR | O_CREAT, 0660);
    if (fd < 0) return -1;
    bool ok = y == 0 || ::write(fd, luma, y) == static_cast<ssize_t>(y);
    if (ok && uv > 0) ok = ::write(fd, chroma, uv) == static_cast<ssize_t>(uv);
    ::close(fd);
    return ok ? static_cast<long>(y + uv) : -1;
}

void dumpFrame(const char* folder, const char* word, int group, const DateTime& t, const void* luma, size_t lumaBytes,
               const void* chroma, size_t chromaBytes, int w, int h, const char* tag) {
    char path[512];
    std::snprintf(path, sizeof(path), "%s%sIMG_%04u%02u%02u%02u%02u%02u_%s%d_%dx%d_%s.NV21", DIZDump::getDumpPath().c_str(),
                  folder, static_cast<unsigned>(t.year + 1900), static_cast<unsigned>(t.month + 1),
                  static_cast<unsigned>(t.day), static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
                  static_cast<unsigned>(t.second), word, group, w, h, tag);
    const long written = writeYuvDump(path, luma, lumaBytes, chroma, chromaBytes, w, h);
    if (written >= 0)
        DIZ_LOGI(ALGO_FUSION, "success write dump to :%s, length:%d ", path, static_cast<int>(written));
    else
        DIZ_LOGE(ALGO_FUSION, "failed to write dump to :%s, length:%d ", path, w * h * 3 / 2);
}

}  // namespace fusion
}  // namespace android
