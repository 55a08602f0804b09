// Gallery-edit face edit: the process entry, the face-information run and its dumps, and the
// EGL and dump helpers both runs share.
#include <sys/system_properties.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZDump.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "FaceEditState.h"
#include "FbIpuDebugDraw.h"
#include "RodoDadeRevaraZUV.h"
#include "FbIpuEgl.h"
#include "faceinfo/FaceShared.h"
#include "glue/DIZGlueEntries.h"

namespace android {
namespace faceedit {

namespace {

constexpr const char* kDumpFolder = "/data/data/com.belvane.gallery3d/files/component/facebeautyipu";
constexpr const char* kDumpProperty = "vendor.tavro.facebeatuty.ipu.dump";
constexpr uint64_t kLockUsage = 0x33;
constexpr int kLandmarks = 296;

// Indexed in step with kOrientations in doIpuFaceInfoProcess, so a change to the order or length
// of one table must be made in all three. Each entry needs exactly one %d, which withValue fills
// with the face count.
const char* const kFoundLines[] = {
    "faceInfoProcess deviceOrientation=0 faceNum=%d", "faceInfoProcess deviceOrientation=90 faceNum=%d",
    "faceInfoProcess deviceOrientation=180 faceNum=%d", "faceInfoProcess deviceOrientation=270 faceNum=%d"};
const char* const kNoneLines[] = {
    "faceInfoProcess deviceOrientation=0 faceNum=0", "faceInfoProcess deviceOrientation=90 faceNum=0",
    "faceInfoProcess deviceOrientation=180 faceNum=0", "faceInfoProcess deviceOrientation=270 faceNum=0"};

// A missing result counts as no faces, and the reported number is capped at kCapacity so that
// loops over the landmark and rectangle arrays stay within them.
int faceCount() {
    const SnapFaceInfo* face = gl_algoProcessData.pSnapFaceInfo;
    if (face == nullptr) return 0;
    return std::min(face->snapFaceFFdData.faceNum, static_cast<int32_t>(SnapFaceFfdData::kCapacity));
}

// True only when the lock succeeds and plane 0 has data; callers must not read planes after false.
bool lockPlanes(void* buffer, DizBufferPlanes* planes) {
    return buffer != nullptr && DIZBufferManager::getLockPlanes(buffer, planes, kLockUsage, -1) == 0 &&
           planes->planes[0].data != nullptr;
}

// Memory from here must go back through freeTracked, not plain free. Since __LINE__ expands inside
// the helper, the tracer is given this line for every buffer, whichever dump asked for it.
uint8_t* trackedBuffer(size_t size) {
    return static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size, dizBaseName(__FILE__), __LINE__));
}
// A tracked buffer of size bytes for a dump; null (logged) when the size or the memory is missing.
uint8_t* dumpBuffer(long size) {
    if (size < 1) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC bufferSize < 1");
        return nullptr;
    }
    uint8_t* image = trackedBuffer(static_cast<size_t>(size));
    if (image == nullptr) DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC failed");
    return image;
}
void freeTracked(void* p) { DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__); }

// Landmark stamps (6 x 6, value 250) and face rectangles on a copy of the luma plane.
void dumpFaceInfoFfd(long long stamp) {
    DizBufferPlanes planes;
    if (!lockPlanes(gl_hwBufferNv21, &planes)) return;
    const int stride = static_cast<int>(planes.planes[0].rowStride);
    const int scanline = static_cast<int>(planes.planes[0].scanline);
    // Covers the luma plane only, row padding included: a stride of 1088 and a scanline of 1920
    // give 2088960 bytes. Widening to long comes before the multiplication.
    const long size = static_cast<long>(stride) * scanline;
    uint8_t* image = dumpBuffer(size);
    if (image == nullptr) return;
    // Drawing happens on this copy, so the marks never reach the shared input buffer.
    std::memcpy(image, planes.planes[0].data, static_cast<size_t>(size));
    const SnapFaceFfdData& ffd = gl_algoProcessData.pSnapFaceInfo->snapFaceFFdData;
    constexpr int kStamp[4] = {250, 0, 0, 0};
    for (int f = 0; f < faceCount(); ++f) {
        for (int i = 0; i < kLandmarks; ++i)
            drawPoint(image, stride, scanline, 1, ffd.landmarks[f].x[i], ffd.landmarks[f].y[i], 3, kStamp);
        const int rect[4] = {ffd.rect[f].left, ffd.rect[f].top, ffd.rect[f].right, ffd.rect[f].bottom};
        drawRect(image, stride, scanline, 1, rect, 0, 1, 2, nullptr);
    }
    // The name carries both the visible size and the padded one, since a viewer needs the stride
    // to lay out the raw rows.
    const std::string path = dumpPath(stamp, "faceinfo_ffd", static_cast<int>(planes.width),
                                      static_cast<int>(planes.height), stride, scanline, "gray");
    DIZDump::dumpImage(path.c_str(), image, static_cast<size_t>(size));
    freeTracked(image);
}

void dumpFaceInfoMask(long long stamp) {
    const SnapFaceInfo* face = gl_algoProcessData.pSnapFaceInfo;
    const SkinMaskData* mask = face != nullptr ? face->skinMaskData : nullptr;
    if (mask == nullptr || mask->Y == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "gl_algoProcessData.pAlgoDetectResult skinmask is nullptr: %p, %p, %p ",
                 static_cast<const void*>(face), static_cast<const void*>(mask),
                 mask != nullptr ? static_cast<const void*>(mask->Y) : nullptr);
        return;
    }
    const long size = static_cast<long>(mask->stride) * mask->scanline;
    uint8_t* image = dumpBuffer(size);
    if (image == nullptr) return;
    // Spreads small mask values over the grey range so they can be told apart by eye: 1 becomes 40
    // and 6 becomes 240. From 7 upwards the product no longer fits a byte and wraps, 280 being
    // stored as 24.
    for (long i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(mask->Y[i] * 40);
    const std::string path = dumpPath(stamp, "faceinfo_mask", mask->width, mask->height, mask->stride,
                                      mask->scanline, "gray");
    DIZDump::dumpImage(path.c_str(), image, static_cast<size_t>(size));
    freeTracked(image);
}

void dumpFaceInfoInput(long long stamp) {
    DizBufferPlanes planes;
    if (!lockPlanes(gl_hwBufferNv21, &planes)) return;
    std::string path = dumpPath(stamp, "faceinfo_input", static_cast<int>(planes.width),
                                static_cast<int>(planes.height), static_cast<int>(planes.planes[0].rowStride),
                                static_cast<int>(planes.planes[0].scanline), "nv21");
    // dumpHwBuffer takes a writable char pointer, hence the non-const string and &path[0] instead
    // of c_str().
    dumpHwBuffer(gl_hwBufferNv21, &path[0]);
}

}  // namespace

bool dumpEnabled() {
    // The host's flag is tested first, so the property is not read at all while it is off. The
    // comparison is exact: "True", "1" or an unset property all leave dumping disabled.
    if (!g_PropEnableFlag) return false;
    char value[PROP_VALUE_MAX] = {};
    __system_property_get(kDumpProperty, value);
    return std::strcmp(value, "true") == 0 || std::strcmp(value, "TRUE") == 0;
}

std::string dumpPath(long long stamp, const char* name, int w, int h, int s, int l, const char* ext) {
    char path[256];
    // Stamp and name are joined without a separator, as in
    // "123faceinfo_mask_640x480_640x480.gray". A result longer than 255 characters is cut, which
    // would lose the extension first.
    std::snprintf(path, sizeof path, "%s/%lld%s_%dx%d_%dx%d.%s", kDumpFolder, stamp, name, w, h, s, l, ext);
    return path;
}

void bindRecordedEnv() {
    const FbIpuEgl* egl = fbIpuEgl();
    if (egl == nullptr) return;
    if (gl_eglEnv.eglDisplay == EGL_NO_DISPLAY) {
        unbindContext();
        return;
    }
    egl->MakeCurrent(gl_eglEnv.eglDisplay, gl_eglEnv.eglSurfaceDraw, gl_eglEnv.eglSurfaceRead, gl_eglEnv.eglContext);
}

void unbindContext() {
    const FbIpuEgl* egl = fbIpuEgl();
    if (egl == nullptr) return;
    // eglMakeCurrent needs a display even to release a context, so the one current on this thread
    // is used.
    EGLDisplay display = egl->GetCurrentDisplay();
    if (display == EGL_NO_DISPLAY) return;  // nothing current
    egl->MakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// EGL's current state belongs to the thread, so the saved value has to be restored on the thread
// that took it.
SavedEnv saveCurrentEnv() {
    const FbIpuEgl* egl = fbIpuEgl();
    if (egl == nullptr) return SavedEnv{};
    return SavedEnv{egl->GetCurrentDisplay(), egl->GetCurrentSurface(EGL_DRAW), egl->GetCurrentSurface(EGL_READ),
                    egl->GetCurrentContext()};
}

void restoreEnv(const SavedEnv& env) {
    const FbIpuEgl* egl = fbIpuEgl();
    if (egl == nullptr) return;
    // No display was current when the state was saved, so going back means releasing whatever has
    // been bound since.
    if (env.display == EGL_NO_DISPLAY) {
        unbindContext();
        return;
    }
    egl->MakeCurrent(env.display, env.draw, env.read, env.context);
}

}  // namespace faceedit

using namespace faceedit;

// Writes planes.size bytes starting at plane 0, so the whole image goes out in one piece, unlike
// the luma-only face dump. Without plane data it logs and writes nothing.
void dumpHwBuffer(void* buffer, char* path) {
    DizBufferPlanes planes;
    if (buffer != nullptr) DIZBufferManager::getLockPlanes(buffer, &planes, kLockUsage, -1);
    if (planes.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "image plane is NULL, pPlane[0]: %p", planes.planes[0].data);
        return;
    }
    DIZDump::dumpImage(path, planes.planes[0].data, planes.size);
}

// Tries the four orientations in turn and stops at the first that yields a face. With a face found
// only at 90, the run at 0 logs kNoneLines[0], the second logs kFoundLines[1], and the holder
// keeps 90. Finding no face is not an error: it returns 0 with 270 left in the holder, and
// has_face is not set here. A failing run ends the search with its own status.
int doIpuFaceInfoProcess(std::shared_ptr<DIZParamsHolder> holder) {
    if (gl_algoProcessData.dizInputBuff[0].imageBuffer == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "hwBufferNv21 is nullptr");
        return kStatusInvalid;
    }
    static constexpr int kOrientations[] = {0, 90, 180, 270};
    for (int i = 0; i < 4; ++i) {
        holder->set<int>("jpeg_real_orientation", kOrientations[i]);
        const int status = faceInfoProcess(&gl_algoProcessData);
        if (status != 0) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "faceInfoProcess fail, state=%d", status);
            return status;
        }
        const int faces = faceCount();
        if (faces >= 1) {
            holder->set<int>(resultKey("processImage", "has_face"), 1);
            DIZ_LOGI(ALGO_FACEBEAUTY, "%s", withValue(kFoundLines[i], faces).c_str());
            return 0;
        }
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s", kNoneLines[i]);
    }
    return 0;
}

// Holds gl_InitMutex for the whole run, so the init flags and shared buffers it reads cannot be
// changed meanwhile by code that takes the same lock. The type picks the work: 2 is face beauty, 0
// is face information, 1 does nothing and succeeds, and others give kStatusInvalid. A failed lock
// or a null holder returns early without writing a result; the other paths reach the single unlock
// and writeResult at the end.
int ipuFaceEditProcess(std::shared_ptr<DIZParamsHolder> holder) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "ipuFaceEditProcess E");
    AutoTimeCalculater timing("ipuFaceEditProcess", 0, 0);
    const int locked = pthread_mutex_lock(&gl_InitMutex);
    if (locked != 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "Failed to lock gl_InitMutex, error code: %d", locked);
        return 2;
    }
    if (holder == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "ipuFaceEditProcess holder is nullptr");
        // This return bypasses the unlock at the end, so it must release the mutex itself or the
        // next request would block.
        pthread_mutex_unlock(&gl_InitMutex);
        return kStatusInvalid;
    }
    // Taken once per request so that the input, landmark and mask dumps share a prefix and can be
    // matched up.
    const long long stamp = static_cast<long long>(faceinfo::monotonicUs());
    const int type = holder->get<int>("algo_process_type", faceinfo::defaultInt("default_algo_processType"));
    DIZ_LOGI(ALGO_FACEBEAUTY, "process in gl_isFFDInit = %d, gl_isFBInit = %d, algoProcessType = %d", gl_isFFDInit,
             gl_isFBInit, type);
    int status = 0;
    if (type == 2) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "process in gl_eglEnv: %p, %p, %p, %p, %p", gl_eglEnv.eglDisplay,
                 gl_eglEnv.eglSurfaceDraw, gl_eglEnv.eglSurfaceRead, gl_eglEnv.eglContext, gl_eglEnv.sharedContext);
        if (!gl_isFBInit) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "facebeauty uninited, gl_isFBInit: %d", gl_isFBInit);
            status = 1;
        } else {
            status = doIpuFaceBeautyProcess(holder);
            if (status != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "doIpuFaceBeautyProcess failed, state: %d", status);
        }
    } else if (type == 1) {
        status = 0;
    } else if (type == 0) {
        // Read once, so switching the property during a run cannot produce only part of a dump
        // set.
        const bool dump = dumpEnabled();
        DIZ_LOGI(ALGO_FACEBEAUTY, "faceinfo bDump = %d", dump);
        // Comes before the init check, so the input is dumped even for a request that is then
        // refused as uninitialised.
        if (dump) dumpFaceInfoInput(stamp);
        if (!gl_isFFDInit) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "faceinfo uninited, gl_isFFDInit: %d", gl_isFFDInit);
            status = 1;
        } else {
            status = doIpuFaceInfoProcess(holder);
            if (status != 0) {
                DIZ_LOGE(ALGO_FACEBEAUTY, "doIpuFaceInfoProcess failed, state: %d", status);
            } else {
                DIZ_LOGI(ALGO_FACEBEAUTY, "doIpuFaceInfoProcess done, state = %d, faceNum = %d", status, faceCount());
                // Zero faces also counts as success, so these dumps can show an unmarked image.
                // The null test is what dumpFaceInfoFfd depends on.
                if (dump && gl_algoProcessData.pSnapFaceInfo != nullptr) {
                    dumpFaceInfoFfd(stamp);
                    dumpFaceInfoMask(stamp);
                }
            }
        }
    } else {
        DIZ_LOGE(ALGO_FACEBEAUTY, "ipuFaceBeautyProcess input algoProcessType = %d error!", type);
        status = kStatusInvalid;
    }
    // The dumps above read global buffers and results, so the lock is kept until they are done;
    // what follows uses only the holder and local values.
    pthread_mutex_unlock(&gl_InitMutex);
    writeResult(holder.get(), "processImage", status);
    DIZ_LOGI(ALGO_FACEBEAUTY, "ipuFaceEditProcess X, state = %d", status);
    return status;
}

}  // namespace android
