#include "singleblur/CaptureBlurCommon.h"

#include <dlfcn.h>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZLogTag.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "glue/DIZGlueCommon.h"

namespace android {
namespace captureblur {

namespace {

constexpr const char* kLargeModel = "/odm/etc/camera/singleblur/doubleloss_large.model";
constexpr const char* kSmallModel = "/odm/etc/camera/singleblur/dbl_small_481.model";

}  // namespace

int loadLibrary(const DIZLogModule& tag, const char* path, void** library, const Entry* entries, size_t count) {
    *library = dizfs::dlopen(path, kLibraryOpenMode);
    if (*library == nullptr) {
        const char* reason = dlerror();
        DIZ_LOGE_TAG(tag, "loadlibrary: %s load failed reason = %s", path, reason != nullptr ? reason : "");
        return -1;
    }
    for (size_t i = 0; i < count; ++i) {
        *entries[i].slot = dizfs::dlsym(*library, entries[i].name);
        if (*entries[i].slot == nullptr) {
            DIZ_LOGE_TAG(tag, "loadlibrary: find %s failed", entries[i].name);
            closeLibrary(library);
            return -2;
        }
    }
    return 0;
}

void closeLibrary(void** library) {
    if (*library != nullptr) dizfs::dlclose(*library);
    *library = nullptr;
}

int initLibrary(const DIZLogModule& tag, Library& lib, int (*load)(), const InitFn& init, const VersionFn& version) {
    if (lib.library == nullptr && load() < 0) return -1;
    DIZ_LOGI_TAG(tag, "version:%s", version());
    if (lib.handle == nullptr) {
        const char* line = nullptr;
        const char* model = chooseModel(&line);
        if (init(&lib.handle, model) != 0) {
            lib.handle = nullptr;
            DIZ_LOGE_TAG(tag, "model init error");
            return -3;
        }
        DIZ_LOGI_TAG(tag, "%s", line);
    }
    DIZ_LOGI_TAG(tag, "OK!");
    return 0;
}

void releaseLibrary(Library& lib, ReleaseFn release) {
    if (lib.handle != nullptr && release != nullptr) release(lib.handle);
    lib.handle = nullptr;
    closeLibrary(&lib.library);
}

const char* chooseModel(const char** line) {
    if (glue::fileExists(kLargeModel)) {
        *line = "use large model";
        return kLargeModel;
    }
    if (glue::fileExists(kSmallModel)) {
        *line = "use small model";
        return kSmallModel;
    }
    *line = "use inner model";
    return nullptr;
}

void scaleFaces(const PlatformFaceROIInfo& record, uint32_t count, uint32_t width, uint32_t height, int32_t* lefts,
                int32_t* tops, int32_t* widths, int32_t* heights, int32_t* fifth) {
    if (count > captureface::kRectCapacity) count = captureface::kRectCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        const captureface::ScaledFace f = captureface::scaleFace(record, i, width, height);
        lefts[i] = f.left;
        tops[i] = f.top;
        widths[i] = f.width;
        heights[i] = f.height;
        fifth[i] = 0;
    }
}

int faceAngle(float roll) { return 90 * captureface::rollQuadrant(captureface::saturatingInt(roll)); }

float blurStrength(AlgoProcessData* data) {
    int value = glue::param<int>(data, "blur_value", 0);
    const int level = stepinput::propertyInt("persist.camera.bokeh.blur_level", 0);
    if (level >= 1 && level <= 100) value = level;
    return float(double(value) / 100.0);
}

void readEstimate(const DIZLogModule& tag, Estimate& estimate, const char* key) {
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts(key, &count);
    if (values == nullptr || count != 2) {
        DIZ_LOGE_TAG(tag, "get %s failed", key);
        return;
    }
    estimate.estimateTime = values[0];
    estimate.runTimeMemSize = values[1];
    DIZ_LOGI_TAG(tag, "estimateTime: %d, runTimeMemSize: %d", estimate.estimateTime, estimate.runTimeMemSize);
    estimate.timeEstimate = estimate.estimateTime;
    estimate.lastMs = estimate.estimateTime;
}

int getInfo(Estimate& estimate, AlgoInfoData* info) {
    if (info == nullptr) return 0;
    estimate.timeEstimate = int32_t((int64_t(estimate.timeEstimate) + int32_t(uint32_t(uint64_t(estimate.lastMs)))) / 2);
    info->processTimeEstimate = estimate.timeEstimate;
    info->runTimeMemSize = estimate.runTimeMemSize;
    return 0;
}

}  // namespace captureblur
}  // namespace android
