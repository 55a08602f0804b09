#include "RetouchRecordsV1.h"

#include <cutils/properties.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "facebeauty/v1/Utils/FbUtilsV1.h"

namespace fbv1 {

namespace {

constexpr const char* kAppCache = "/data/data/com.tavro.camera/fb_cache";
constexpr const char* kVendorCache = "/odm/etc/camera/fb_cache";

// One error line from a format the caller chose (a texts entry); the arguments follow it.
template <typename... Args>
void logText(const char* format, Args... args) {
    char line[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(line, sizeof(line), format, args...);
#pragma GCC diagnostic pop
    DIZ_LOGE(ALGO_FACEBEAUTY, "%s", line);
}

bool propertyValue(const char* key, long* out) {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(key, value, "") <= 0) return false;
    *out = std::strtol(value, nullptr, 10);
    return true;
}

}  // namespace

void copyRetouchModelCache() {
    if (dizfs::access(kAppCache, F_OK) == 0 || dizfs::access(kVendorCache, F_OK) != 0) return;
    // A copy through the file-system layer; like the device's, its result is not checked.
    std::error_code ec;
    const std::filesystem::path to(dizfs::devicePath(kAppCache));
    std::filesystem::create_directories(to.parent_path(), ec);
    std::filesystem::copy(dizfs::devicePath(kVendorCache), to, std::filesystem::copy_options::recursive, ec);
    DIZ_LOGI(ALGO_FACEBEAUTY, "copy fb_cache");
}

uint8_t* readRetouchModel(const char* path, const ModelReadTexts& texts, uint64_t* size, const char* tag) {
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  fopen '%s' failed!!!", tag, "RetouchRecordsV1.cpp", __LINE__, __func__,
                 path);
        return nullptr;
    }
    std::fseek(f, 0, SEEK_END);
    const long length = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (length < 1) {
        logText(texts.tooSmall, tag, "RetouchRecordsV1.cpp", __LINE__, __func__, path, static_cast<int>(length));
        std::fclose(f);
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, static_cast<size_t>(length), __FILE__, __LINE__));
    if (block == nullptr) {
        logText(texts.noMemory, tag, "RetouchRecordsV1.cpp", __LINE__, __func__, static_cast<int>(length));
        std::fclose(f);
        return nullptr;
    }
    if (std::fread(block, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length))
        logText(texts.readError, tag, "RetouchRecordsV1.cpp", __LINE__, __func__, static_cast<int>(length));
    std::fclose(f);
    *size = static_cast<uint64_t>(length);
    return block;
}

void releaseRetouchModel(uint8_t*& block) {
    DIZMemTrace::Native::free(block, __FILE__, __LINE__);
    block = nullptr;
}

int retouchLogLevel(const char* property) {
    long v = 0;
    return propertyValue(property, &v) ? static_cast<int>(v) : 1;
}

bool retouchDrawing(const char* property) {
    long v = 0;
    return propertyValue(property, &v) && v > 0;
}

::Image retouchImage(const FbImageData& img) {
    ::Image out{};
    out.imageWidth = img.width;
    out.imageHeight = img.height;
    out.orientation = 270;
    uint32_t type = 0;
    imageFormatTransferVERIDToImageType(&img, &type);
    out.format = static_cast<int32_t>(type);
    out.planes[0].width = img.width;
    out.planes[0].height = img.height;
    out.planes[0].stride = img.stride;
    out.planes[0].scanline = img.scanline;
    out.planes[0].data = img.planes[0];
    return out;
}

int32_t retouchClamp(double v, int32_t hi) {
    if (!(v > 0.0)) return 0;
    return v > hi ? hi : static_cast<int32_t>(v);
}

}  // namespace fbv1
