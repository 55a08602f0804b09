/*
 * Shared groundwork for the stages that run a retouch library: model files and their cache folder,
 * debug properties, image records, and the life of the library adapter. A stage makes an adapter,
 * starts it with an init record, runs images through it and hands it back to the release function,
 * which also covers a start that failed. Model blocks and adapters belong to the caller and are
 * entered in the memory trace, so they must go back through the matching release functions here.
 */
#include "RetouchRecordsV1.h"

#include <string>

#include "ProcessDecratorV1.h"
#include "SceneDump.h"

#include <cutils/properties.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "facebeauty/v1/Utils/FbDumpV1.h"
#include "facebeauty/v1/Utils/FbUtilsV1.h"

namespace fbv1 {

namespace {

constexpr const char* kAppCache = "/data/data/com.tavro.camera/fb_cache";
constexpr const char* kVendorCache = "/odm/etc/camera/fb_cache";

// One error line from a format the caller chose (a texts entry); the arguments follow it.
template <typename... Args>
void logText(const char* format, Args... args) {
    // A line longer than 511 characters is cut, not overrun.
    char line[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(line, sizeof(line), format, args...);
#pragma GCC diagnostic pop
    DIZ_LOGE(ALGO_FACEBEAUTY, "%s", line);
}

// False when the global property switch is off or the property is unset or empty, and *out then
// keeps its value. Text that is not a number counts as 0.
bool propertyValue(const char* key, long* out) {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(key, value, "") <= 0) return false;
    *out = std::strtol(value, nullptr, 10);
    return true;
}

}  // namespace

void copyRetouchModelCache() {
    // An app folder that already exists is left untouched, and without a vendor folder there is
    // nothing to copy.
    if (dizfs::access(kAppCache, F_OK) == 0 || dizfs::access(kVendorCache, F_OK) != 0) return;
    // A copy through the file-system layer; like the device's, its result is not checked.
    std::error_code ec;
    const std::filesystem::path to(dizfs::devicePath(kAppCache));
    // The recursive copy makes the target folder itself but not missing parents. With ec passed,
    // file-system errors do not throw.
    std::filesystem::create_directories(to.parent_path(), ec);
    std::filesystem::copy(dizfs::devicePath(kVendorCache), to, std::filesystem::copy_options::recursive, ec);
    DIZ_LOGI(ALGO_FACEBEAUTY, "copy fb_cache");
}

// Reads the whole file into one block that the caller owns; *size is written only on success. The
// formats in texts must match the arguments passed below: tooSmall takes the path before the
// length, the other two take the length alone.
uint8_t* readRetouchModel(const char* path, const ModelReadTexts& texts, uint64_t* size, const char* tag,
                          bool shortReadFails) {
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  fopen '%s' failed!!!", tag, "RetouchRecordsV1.cpp",
                 __LINE__, __func__,
                 path);
        return nullptr;
    }
    std::fseek(f, 0, SEEK_END);
    const long length = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // Covers an empty file as well as ftell's -1.
    if (length < 1) {
        logText(texts.tooSmall, tag, "RetouchRecordsV1.cpp", __LINE__, __func__, path, static_cast<int>(length));
        std::fclose(f);
        return nullptr;
    }
    auto* block =
        static_cast<uint8_t*>(DIZMemTrace::Native::calloc(1, static_cast<size_t>(length), __FILE__, __LINE__));
    if (block == nullptr) {
        logText(texts.noMemory, tag, "RetouchRecordsV1.cpp", __LINE__, __func__, static_cast<int>(length));
        std::fclose(f);
        return nullptr;
    }
    const bool shortRead = std::fread(block, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length);
    std::fclose(f);
    // Without shortReadFails a short read is logged and the block still returned: if 600 of 1000
    // bytes arrive, *size is 1000 and the last 400 bytes keep the zeros from calloc.
    if (shortRead) {
        logText(texts.readError, tag, "RetouchRecordsV1.cpp", __LINE__, __func__, static_cast<int>(length));
        if (shortReadFails) {
            releaseRetouchModel(block);
            return nullptr;
        }
    }
    *size = static_cast<uint64_t>(length);
    return block;
}

void releaseRetouchModel(uint8_t*& block) {
    DIZMemTrace::Native::free(block, __FILE__, __LINE__);
    block = nullptr;
}

int retouchLogLevel(const char* property) {
    long v = 0;
    // Level 1 applies when the property cannot be read; a value of 0 is passed on as 0.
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
    // The pixels are borrowed from img, so the result is usable only as long as they are. Only
    // plane 0 is filled.
    out.planes[0].data = img.planes[0];
    return out;
}

android::DIZAlgoBase_V2* newRetouchAdapter() {
    auto* h = new (std::nothrow) android::DIZAlgoBase_V2();
    if (h != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(*h), __FILE__, __LINE__));
    return h;
}

// Undoes newRetouchAdapter. The algorithm is shut down while its library is still loaded, and the
// trace entry is removed before the address is given up.
void releaseRetouchAdapter(android::DIZAlgoBase_V2*& handle) {
    if (handle == nullptr) return;
    handle->uninitAlgo(nullptr);
    handle->unLoadAlgoAPI();
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(handle, __FILE__, __LINE__));
    delete handle;
    handle = nullptr;
}

// A false return leaves the adapter with the caller, possibly with the library loaded, so
// releaseRetouchAdapter is still needed.
bool startRetouchLibrary(android::DIZAlgoBase_V2* handle, const char* library, const char* algo,
                         RetouchInitParam_t* init, const char* logProperty, const char* tag, const char* scenePrefix) {
    const int loaded = handle->loadAlgoAPI(library, algo);
    if (loaded != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  loadAlgoAPI failed! ret = %d", tag,
                 "RetouchRecordsV1.cpp", __LINE__, __func__, loaded);
        return false;
    }
    SceneDump& dump = stageSceneDump();
    const bool scene = scenePrefix != nullptr && dump.mDumpLevel != 0;
    // Both records are written before initAlgo runs, so they show its input even if the call never
    // returns. The config pointer must be valid here.
    if (scene) {
        const std::string prefix = std::string(scenePrefix) + "__algoInitHandle__param";
        dump.dumpData(init, sizeof(*init), prefix.c_str());
        dump.dumpData(init->config, sizeof(*init->config), (prefix + "_config").c_str());
    }
    const int ret = handle->initAlgo(init, retouchLogLevel(logProperty));
    if (ret != 0)
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  initAlgo failed! ret = %d", tag, "RetouchRecordsV1.cpp",
                 __LINE__, __func__, ret);
    // A failed init keeps its dump under a marked name; a successful one erases it.
    if (scenePrefix != nullptr) {
        if (ret != 0)
            dump.renameDumpSuffix("initFailed");
        else
            dump.eraseDump();
    }
    return ret == 0;
}

// Runs the library once more on the source image itself. A failure is only logged, so the caller
// is not told.
void retouchBlurEditPass(android::DIZAlgoBase_V2* handle, void* srcImg, void* record, int32_t format,
                         const char* tag) {
    DizBufferPlanes planes;
    const params_list_t attrs(1);
    if (camDizBufferLockPlanes(srcImg, &planes, 48, -1, attrs) != 0 || planes.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  lock srcImg %p failed, no blur-edit pass", tag,
                 "RetouchRecordsV1.cpp", __LINE__, __func__, srcImg);
        return;
    }
    ::Image image{};
    image.imageWidth = static_cast<int32_t>(planes.width);
    image.imageHeight = static_cast<int32_t>(planes.height);
    image.orientation = 270;
    image.format = format;
    image.planes[0].width = image.imageWidth;
    image.planes[0].height = image.imageHeight;
    image.planes[0].stride = static_cast<int32_t>(planes.planes[0].rowStride);
    image.planes[0].scanline = static_cast<int32_t>(planes.planes[0].scanline);
    image.planes[0].data = static_cast<uint8_t*>(planes.planes[0].data);
    InputImage input{&image, 1, 0};
    // The same image is input and output, so the result overwrites the locked pixels; the buffer
    // must stay locked until this call returns.
    const int ret = handle->processImage(&input, &image, record, nullptr, nullptr);
    if (ret != 0) DIZ_LOGD(ALGO_FACEBEAUTY, "processImagef failed! ret = %d", ret);
    camDizBufferUnlock(srcImg, nullptr, attrs);
}

void retouchDump(snapshotProcessParam_t* p, const char* tag, const char* tail) {
    if (p->fbCommand->dumpEnable < 1) return;
    char pattern[256];
    // Formatting happens in two steps: this call fills in the folder and tail, and each doubled
    // percent sign becomes a single one, leaving the name and size fields for fbdumpV1.
    std::snprintf(pattern, sizeof(pattern), "%sfbdump/%%s%%s_%%dx%%d_%%dx%%d_270_%%s-snap-%s.yuv",
                  android::DIZDump::getDumpPath().c_str(), tail);
    fbdumpV1(p->pImgOut, p->fbCommand, tag, pattern);
}

int32_t retouchClamp(double v, int32_t hi) {
    // Written as a negation so that NaN also gives 0. With hi = 100, -3 gives 0, 37.9 gives 37 and
    // 250 gives 100; comparing before the cast keeps huge values from overflowing the integer.
    if (!(v > 0.0)) return 0;
    return v > hi ? hi : static_cast<int32_t>(v);
}

}  // namespace fbv1
