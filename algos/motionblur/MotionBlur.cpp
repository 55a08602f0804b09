#include "motionblur/MotionBlur.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system/camera_metadata.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

MotionBlurLib* gMotionBlurLib = nullptr;
bool gIxoReady = false;
int32_t gMotionBlurParams[kMotionBlurParamCount] = {45, 0, 45, 0, 4, 0, 3, 7, 0, 1000, 1, 0, 100};
MbParam gMbParam = {};
int64_t gSegmentTime = 500;
int32_t gMotionBlurEstimate = 500;

namespace {

constexpr const char* kParamsKey = "com.tavro.diz.params.motionblur";
constexpr const char* kSegLibrary = "/odm/lib64/libIxoSegBaseSdk.so";
constexpr const char* kMbLibrary = "/odm/lib64/libmotionblur.so";
constexpr const char* kCacheFolder = "/sdcard/Android/data/com.tavro.camera/files";
constexpr const char* kDumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/motionblurdump/";
constexpr int kVersionText = 256;

char gVersions[3][kVersionText];

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// The property's integer while debug properties are on and it is set, else 0.
int debugSwitch(const char* name) {
    if (!g_PropEnableFlag) return 0;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(name, value, "") <= 0) return 0;
    return std::atoi(value);
}

void closeLibraries(MotionBlurLib* lib) {
    if (lib->segLibrary != nullptr) dizfs::dlclose(lib->segLibrary);
    if (lib->mbLibrary != nullptr) dizfs::dlclose(lib->mbLibrary);
    lib->segLibrary = nullptr;
    lib->mbLibrary = nullptr;
}

int fail(MotionBlurLib* lib) {
    closeLibraries(lib);
    return -1;
}

// Releases what the record holds (instance, engine, libraries) and frees it.
void dropRecord() {
    MotionBlurLib* lib = gMotionBlurLib;
    if (lib == nullptr) return;
    if (gIxoReady) {
        const int32_t rc = lib->funcs.release != nullptr ? lib->funcs.release(lib->segInstance) : 0;
        if (rc != 0) DIZ_LOGE(ALGO_MOTIONBLUR, "ixo release handle failed! rc: %d", rc);
        gIxoReady = false;
    }
    if (lib->engine != nullptr) {
        const int32_t rc = lib->mbdeInitialize != nullptr ? lib->mbdeInitialize(&lib->engine) : 0;
        if (rc != 0) DIZ_LOGE(ALGO_MOTIONBLUR, "mbdeInitialize failed! rc: %d", rc);
        lib->engine = nullptr;
    }
    closeLibraries(lib);
    std::free(lib);
    gMotionBlurLib = nullptr;
}

void readParams() {
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts(kParamsKey, &count);
    if (values != nullptr && count == kMotionBlurParamCount)
        std::memcpy(gMotionBlurParams, values, sizeof(gMotionBlurParams));
    else
        DIZ_LOGI(ALGO_MOTIONBLUR, "tag: %s not config, use default", kParamsKey);
}

void fillParam() {
    const int32_t* v = gMotionBlurParams;
    gMbParam = {v[0], float(v[1]) / 100.0f, v[2], v[3], v[4], v[5], v[6], v[7], v[8], 0, float(v[9]) / 100.0f};
}

void prepareCacheFolder() {
    struct ::stat st;
    if (dizfs::stat(kCacheFolder, &st) == 0) {
        DIZ_LOGI(ALGO_MOTIONBLUR, "ixo sgement base's cache folder already exist");
    } else if (dizfs::mkdir(kCacheFolder, 0775) == 0) {
        DIZ_LOGI(ALGO_MOTIONBLUR, "ixo sgement base's cache folder create success");
    } else {
        DIZ_LOGE(ALGO_MOTIONBLUR, "ixo sgement base's cache folder create failed :%s", std::strerror(errno));
    }
}

int loadSegmentation(MotionBlurLib* lib) {
    lib->segLibrary = dizfs::dlopen(kSegLibrary, RTLD_NOW | RTLD_NODELETE);
    if (lib->segLibrary == nullptr) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "load IxoSegBase failed! reason = %s", loaderError());
        return -1;
    }
    lib->getFunctions =
        reinterpret_cast<decltype(lib->getFunctions)>(dizfs::dlsym(lib->segLibrary, "_ixo_segbase_sdk_get_funcstions"));
    if (lib->getFunctions == nullptr) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "ixo_segbase_sdk_get_funcstions not found!");
        return -1;
    }
    int32_t rc = lib->getFunctions(&lib->funcs, int32_t(sizeof(IxoSegBaseFuncs)), gMotionBlurParams[10],
                                   gMotionBlurParams[11], gMotionBlurParams[12]);
    if (rc != 0) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "ixoGetFunctions failed! rc: %d, real version doesn't match config's version", rc);
        return -1;
    }
    DIZ_LOGI(ALGO_MOTIONBLUR, "ixo seg base version: %s", lib->funcs.version != nullptr ? lib->funcs.version() : "");
    if (lib->funcs.setLogLevel != nullptr) lib->funcs.setLogLevel(debugSwitch("cam.diz.motionblur.ixolog"));
    prepareCacheFolder();
    lib->config = {0, 0, "/odm/etc/camera/motionblur/model.data", kCacheFolder, "/odm/lib64/;/odm/lib/rfsa/adsp"};
    IxoSegBaseConfig config = lib->config;
    rc = lib->funcs.create != nullptr ? lib->funcs.create(&config, &lib->segInstance) : -1;
    if (rc != 0) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "ixoGetFunctions failed! rc: %d", rc);
        return -1;
    }
    gIxoReady = true;
    return 0;
}

int loadMotionBlur(MotionBlurLib* lib) {
    lib->mbLibrary = dizfs::dlopen(kMbLibrary, RTLD_NOW | RTLD_NODELETE);
    if (lib->mbLibrary == nullptr) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "load MotionBlur failed! reason = %s", loaderError());
        return -1;
    }
    struct Entry {
        const char* name;
        void** slot;
    };
    const Entry entries[] = {
        {"mbInitialize", reinterpret_cast<void**>(&lib->mbInitialize)},
        {"mbGetVersion", reinterpret_cast<void**>(&lib->mbGetVersion)},
        {"mbDoMotionBlur", reinterpret_cast<void**>(&lib->mbDoMotionBlur)},
        {"mbdeInitialize", reinterpret_cast<void**>(&lib->mbdeInitialize)},
    };
    for (const Entry& e : entries) {
        *e.slot = dizfs::dlsym(lib->mbLibrary, e.name);
        if (*e.slot == nullptr) {
            DIZ_LOGE(ALGO_MOTIONBLUR, "%s not found!", e.name);
            return -1;
        }
    }
    return 0;
}

int motionBlurDump(const char* data, int width, int height, char* fileName) {
    const int length = int(int64_t(width) * height * 3 / 2);
    // Owner and group only, and truncated: a dump never keeps an older dump's tail.
    const int fd = dizfs::open(fileName, O_RDWR | O_CREAT | O_TRUNC, 0660);
    if (fd < 0) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "failed to write dump, length:%d ", 0);
        return 0;
    }
    const int written = length > 0 ? int(::write(fd, data, size_t(length))) : 0;
    DIZ_LOGI(ALGO_MOTIONBLUR, "write dump fileName:%s,length:%d ", fileName, written);
    ::close(fd);
    return written;
}

void dumpFrame(const char* what, const void* data, int stride, int scanline, int64_t frameId) {
    char name[256];
    std::snprintf(name, sizeof(name), "%smb_%s_%ux%u_%lld.yuv", kDumpFolder, what, unsigned(stride),
                  unsigned(scanline), static_cast<long long>(frameId));
    motionBlurDump(static_cast<const char*>(data), stride, scanline, name);
}

int32_t frameOrientation(AlgoProcessData* data) {
    void* value = nullptr;
    if (data->logicMeta[0] == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], ANDROID_JPEG_ORIENTATION, &value) != 0 || value == nullptr) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "get meta data ANDROID_JPEG_ORIENTATION fail");
        return 0;
    }
    const int32_t degrees = *static_cast<const int32_t*>(value);
    DIZ_LOGI(ALGO_MOTIONBLUR, "orientation: %d", degrees);
    return degrees;
}

// The blur of a locked frame; every failure is logged and leaves the frame as it was.
void blurFrame(AlgoProcessData* data, MotionBlurLib* lib, const DizBufferPlanes& planes, int64_t start,
               int dumpSwitch) {
    const int32_t stride = int32_t(planes.planes[0].rowStride), scanline = int32_t(planes.planes[0].scanline);
    const int64_t n = int64_t(stride) * scanline;
    // A product past 32 bits would wrap: such a frame is refused like an empty one.
    if (n < 1 || n > INT32_MAX) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "output_buffer is NULL");
        return;
    }
    const size_t bytes = size_t(n) * 3 / 2;
    auto* mask = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (mask == nullptr) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "output_buffer is NULL");
        return;
    }
    uint8_t* output = nullptr;
    const int64_t frameId = data->dizInputBuff[0].frameId;
    do {
        if (lib->engine == nullptr) {
            MbInitParam init{0, int32_t(planes.width), int32_t(planes.height), stride, scanline};
            const int32_t rc = lib->mbInitialize(&lib->engine, &init);
            if (rc != 0) {
                // A handle the library filled stays for unregister to deinitialise.
                DIZ_LOGE(ALGO_MOTIONBLUR, "mbInitialize failed, rc: %d", rc);
                break;
            }
        }
        int32_t rects[4 * ixoseg::kMaxFaceRects] = {};
        const int32_t faces = ixoseg::faceRects(diztag::ALGO_MOTIONBLUR, data, rects);
        const int32_t orientation = frameOrientation(data);
        if (dumpSwitch != 0) dumpFrame("input", planes.planes[0].data, stride, scanline, frameId);
        const int32_t rc = ixoseg::run(lib->funcs, lib->segInstance, rects, faces, planes.planes[0].data, mask,
                                       scanline, stride, bytes);
        if (rc != 0) {
            DIZ_LOGE(ALGO_MOTIONBLUR, "ixo segment image failed! rc: %d", rc);
            break;
        }
        gSegmentTime = getPresentTime() - start;
        DIZ_LOGI(ALGO_MOTIONBLUR, "segment image end! process_time:%lld", static_cast<long long>(gSegmentTime));
        if (dumpSwitch != 0) dumpFrame("gray", mask, stride, scanline, frameId);
        output = static_cast<uint8_t*>(std::malloc(bytes));
        if (output == nullptr) {
            DIZ_LOGE(ALGO_MOTIONBLUR, "malloc failed");
            break;
        }
        MbImage in{};
        in.width = int32_t(planes.width);
        in.height = int32_t(planes.height);
        in.stride = stride;
        in.scanline = scanline;
        in.luma = planes.planes[0].data;
        in.chroma = in.chroma2 = planes.planes[1].data;
        MbImage out = in;
        out.luma = output;
        out.chroma = out.chroma2 = output + n;
        MbMask maskRecord{stride, scanline, mask};
        gMbParam.orientation = orientation;
        const int32_t blur = lib->mbDoMotionBlur(lib->engine, &in, &maskRecord, &out, &gMbParam);
        if (blur != 0) {
            DIZ_LOGE(ALGO_MOTIONBLUR, "doMotionBlur failed, rc: %d", blur);
            break;
        }
        std::memcpy(planes.planes[0].data, output, bytes);
        if (dumpSwitch != 0) dumpFrame("output", output, out.stride, out.scanline, frameId);
    } while (false);
    std::free(output);
    std::free(mask);
}

}  // namespace

int motionBlurRegister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_MOTIONBLUR, "motionBlurRegister E");
    DIZTraceScope trace("mbRegister");
    std::memset(gVersions, 0, sizeof(gVersions));
    gMbParam = {};
    AutoMemCalculator meter("motionBlur");
    readParams();
    // An earlier record is released with what it holds, so nothing of it leaks.
    dropRecord();
    auto* lib = static_cast<MotionBlurLib*>(std::calloc(1, sizeof(MotionBlurLib)));
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "malloc fail!");
        return -1;
    }
    gMotionBlurLib = lib;
    if (loadSegmentation(lib) != 0 || loadMotionBlur(lib) != 0) return fail(lib);
    fillParam();
    lib->mbGetVersion(lib->engine, &gVersions[0][0]);
    gVersions[0][kVersionText - 1] = gVersions[1][kVersionText - 1] = gVersions[2][kVersionText - 1] = '\0';
    DIZ_LOGI(ALGO_MOTIONBLUR, "motionBlur version :%s, %s, %s", gVersions[0], gVersions[1], gVersions[2]);
    DIZ_LOGI(ALGO_MOTIONBLUR, "motionBlurRegister X");
    return 0;
}

int motionBlurUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_MOTIONBLUR, "motionBlurUnregister E");
    DIZTraceScope trace("mbUnregister");
    dropRecord();
    DIZ_LOGI(ALGO_MOTIONBLUR, "motionBlurUnregister X");
    return 0;
}

int motionBlurProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_MOTIONBLUR, "motionBlurProcess E");
    DIZTraceScope trace("mbProcess");
    const int64_t start = getPresentTime();
    AutoTimeCalculater timer("motionBlurProcess", 20, 0);
    MotionBlurLib* lib = gMotionBlurLib;
    // A record whose register failed holds closed libraries: nothing to call.
    if (data == nullptr || lib == nullptr || lib->segLibrary == nullptr || lib->mbLibrary == nullptr || !gIxoReady) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "motion blur not registered, frame kept");
        return 0;
    }
    const int dumpSwitch = debugSwitch("cam.diz.motionblur.dump");
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, 51, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_MOTIONBLUR, "lock input buffer fail");
        return 0;
    }
    if (planes.format != 17) DIZ_LOGE(ALGO_MOTIONBLUR, "format is 0x%x", planes.format);
    blurFrame(data, lib, planes, start, dumpSwitch);
    camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    DIZ_LOGI(ALGO_MOTIONBLUR, "motionBlurProcess X");
    return 0;
}

int motionBlurGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gMotionBlurEstimate = int32_t((int64_t(gMotionBlurEstimate) + gSegmentTime / 1000) / 2);
    info->processTimeEstimate = gMotionBlurEstimate;
    const int64_t pixels = int64_t(info->width) * info->height;
    if (pixels <= 16777215) info->runTimeMemSize = int32_t(((pixels * 13) >> 20) + 40);
    return 0;
}

}  // namespace android
