/*
 * Runs a bokeh library in place on a captured frame, guided by the tilt-shift settings of the
 * preview. Register opens the library and keeps its two entries in one process-wide record, which
 * process needs and unregister closes and frees. For a frame, process turns the request's settings
 * into a parameter block, locks the buffer, hands planes and block to the library, then unlocks
 * and frees. A failure before the library call returns -1 with the pixels untouched.
 */
#include "tiltshift/VimoTiltShift.h"

#include <dlfcn.h>

#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "singleblur/CaptureFaces.h"

namespace android {

TiltShiftLib* gTiltShiftLib = nullptr;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libCaptureBokeh.so";

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// The memory comes back zero-filled, so record fields that no caller sets reach the library as 0
// or null.
void* trackedAlloc(size_t bytes) {
    void* p = DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__);
    if (p != nullptr) std::memset(p, 0, bytes);
    return p;
}
void trackedFree(void* p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
}

const char* versionText(const char* text) { return text != nullptr ? text : ""; }

int tiltSiftLoadLib() {
    if (gTiltShiftLib == nullptr) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "gTiltShiftLib is null!");
        return -1;
    }
    void* handle = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "dlopen failed, %s", loaderError());
        return -1;
    }
    auto version = reinterpret_cast<const char* (*)()>(dizfs::dlsym(handle, "GetCaptureBokehVersion"));
    if (version == nullptr) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "load GetCaptureBokehVersion failed, %s", loaderError());
        dizfs::dlclose(handle);
        return -1;
    }
    auto bokeh = reinterpret_cast<int32_t (*)(void*)>(dizfs::dlsym(handle, "TiltShiftBokeh"));
    if (bokeh == nullptr) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "load TiltShiftBokeh failed, %s", loaderError());
        dizfs::dlclose(handle);
        return -1;
    }
    // The record is filled only after both entries are found, so a non-null TiltShiftBokeh implies
    // an open library; tiltShiftProcess relies on this in its first test.
    gTiltShiftLib->library = handle;
    gTiltShiftLib->GetCaptureBokehVersion = version;
    gTiltShiftLib->TiltShiftBokeh = bokeh;
    return 0;
}

// Leaves the caller's pointer untouched when memory runs out, so the caller must start it at null.
// On success the caller owns the block and frees it with trackedFree.
void getPreviewParams(AlgoProcessData* data, TiltShiftParamsStruct** out) {
    auto* params = static_cast<TiltShiftParamsStruct*>(trackedAlloc(sizeof(TiltShiftParamsStruct)));
    if (params == nullptr) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "TiltShiftParams malloc fail!");
        return;
    }
    tiltshift::readSettings(data->pParamsHolder, params);
    *out = params;
}

}  // namespace

namespace tiltshift {

// A null holder is allowed and gives all-zero settings, the same values that absent items fall
// back to.
void readSettings(DIZParamsHolder* holder, TiltShiftParamsStruct* out) {
    int32_t size[2] = {0, 0};
    float centre[2] = {0.0f, 0.0f};
    int32_t type = 0, blur = 0;
    float distance = 0.0f, angle = 0.0f;
    if (holder != nullptr) {
        // Both items or none: a one-item text ("1920", which the comma form lets the reader take
        // as an item) gives no size rather than a size with a zero side.
        if (holder->getArray<int32_t>("tilt_shift_preview_size", size, 2) < 2) size[0] = size[1] = 0;
        if (holder->getArray<float>("tilt_shift_center_position", centre, 2) < 2) centre[0] = centre[1] = 0.0f;
        type = holder->get<int32_t>("tilt_shift_type", 0);
        distance = holder->get<float>("tilt_shift_clear_distance", 0.0f);
        angle = holder->get<float>("tilt_shift_rotate_angle", 0.0f);
        blur = holder->get<int32_t>("blur_value", 0);
    }
    std::memset(out, 0, sizeof(*out));
    // Sorting the sides makes the result independent of orientation: 1080x1920 and 1920x1080 both
    // give long 1920, short 1080 and a shortQuarter of 270.
    out->previewLong = size[0] > size[1] ? size[0] : size[1];
    out->previewShort = size[0] > size[1] ? size[1] : size[0];
    // Any non-zero type, negative ones included, is passed on as 1.
    out->type = type != 0 ? 1 : 0;
    out->centerX = captureface::saturatingInt(centre[0]);
    out->centerY = captureface::saturatingInt(centre[1]);
    out->clearDistance = captureface::saturatingInt(distance);
    out->shortQuarter = out->previewShort / 4;
    out->rotateAngle = captureface::saturatingInt(angle);
    out->blurValue = blur;
    DIZ_LOGV(ALGO_TILT_SHIFT, "tiltShift preview param, blurValue:%d, type:%d, center:{%f, %f}, clear distance:%f, angle:%f",
             blur, type, double(centre[0]), double(centre[1]), double(distance), double(angle));
}

}  // namespace tiltshift

int tiltShiftRegister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_TILT_SHIFT, "tiltShiftRegister E");
    DIZTraceScope trace("tiltShiftRegister");
    AutoMemCalculator meter("tiltShift");
    // A second register keeps the library already open. Registers are not counted, so one
    // unregister ends it for all of them.
    if (gTiltShiftLib != nullptr) return 0;
    gTiltShiftLib = static_cast<TiltShiftLib*>(trackedAlloc(sizeof(TiltShiftLib)));
    if (gTiltShiftLib == nullptr) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "gTiltShiftLib malloc fail!");
        return -1;
    }
    if (tiltSiftLoadLib() != 0) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "tiltSiftLoadLib fail!");
        // Dropping the empty record lets a later register start afresh; left in place, it would
        // make that call return 0 with no library.
        trackedFree(gTiltShiftLib);
        gTiltShiftLib = nullptr;
        return -1;
    }
    // The version entry is asked only for this line, so only while info lines are on.
    DIZ_LOGI(ALGO_TILT_SHIFT, "GetVersion Version=%s", versionText(gTiltShiftLib->GetCaptureBokehVersion()));
    DIZ_LOGI(ALGO_TILT_SHIFT, "tiltShiftRegister X");
    return 0;
}

int tiltShiftUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_TILT_SHIFT, "tiltShiftUnregister E");
    DIZTraceScope trace("tiltShiftUnregister");
    // Register leaves either no record or one with an open library, so both are released together
    // and a repeated unregister does nothing.
    if (gTiltShiftLib != nullptr && gTiltShiftLib->library != nullptr) {
        dizfs::dlclose(gTiltShiftLib->library);
        trackedFree(gTiltShiftLib);
        gTiltShiftLib = nullptr;
    }
    DIZ_LOGI(ALGO_TILT_SHIFT, "tiltShiftUnregister X");
    return 0;
}

int tiltShiftProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_TILT_SHIFT, "tiltShiftProcess E");
    DIZTraceScope trace("tiltShiftProcess");
    AutoTimeCalculater timer("tiltShiftProcess", 20, 0);
    // Without a request or an open library there is nothing to run: the frame stays as it is.
    if (data == nullptr || gTiltShiftLib == nullptr || gTiltShiftLib->TiltShiftBokeh == nullptr) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "tilt shift lib not loaded");
        return -1;
    }
    TiltShiftParamsStruct* settings = nullptr;
    // Settings are read before the lock, so a failed allocation returns with no buffer held.
    getPreviewParams(data, &settings);
    if (settings == nullptr) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "getPreviewParams failed!");
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, 51, -1, stepinput::oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "lock input buffer fail");
        trackedFree(settings);
        return -1;
    }
    int status = 0;
    // Only these two format codes go to the library. From here no branch returns early, so the
    // unlock and the release of settings below are reached in each case.
    if (planes.format != 17 && planes.format != 35) {
        DIZ_LOGE(ALGO_TILT_SHIFT, "format:%d not support", int(planes.format));
        status = -1;
    } else if (auto* record = static_cast<TiltShiftBokeh_params*>(trackedAlloc(sizeof(TiltShiftBokeh_params)))) {
        // Input and output name the same planes, so the library writes its result over the source.
        record->inY = record->outY = planes.planes[0].data;
        record->inUV = record->outUV = planes.planes[1].data;
        record->width = int32_t(planes.width);
        record->height = int32_t(planes.height);
        // Only the first plane's stride is passed on, and the record has to serve both planes with
        // it.
        record->stride = int32_t(planes.planes[0].rowStride);
        // The record only borrows settings, which must stay allocated until the call returns and
        // are freed once, at the end.
        record->params = settings;
        const int32_t ret = gTiltShiftLib->TiltShiftBokeh(record);
        DIZ_LOGI(ALGO_TILT_SHIFT, "tiltShiftProcess ret: %d", ret);
        trackedFree(record);
    } else {
        DIZ_LOGE(ALGO_TILT_SHIFT, "TiltShiftBokeh_params malloc failed!");
        status = -1;
    }
    camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    trackedFree(settings);
    DIZ_LOGI(ALGO_TILT_SHIFT, "tiltShiftProcess X");
    return status;
}

int tiltShiftGetInfo(AlgoInfoData* info) {
    // The figures are fixed and have no link to measured runs; a null info is accepted and still
    // gives 0.
    if (info != nullptr) {
        info->processTimeEstimate = 250;
        info->runTimeMemSize = 100;
    }
    return 0;
}

}  // namespace android
