// The per-request step of face information, both generations: frame choice, mapping, parameters,
// the factory run, and the face block, group record and skin mask.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZThreadGroupUtil.h"
#include "dizcommon/DIZThreadManager.h"
#include "FaceGroupPhoto.h"
#include "FaceInfoBlock.h"
#include "FaceInfoCommon.h"
#include "FaceInfoEntries.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"

namespace faceinfo {

namespace {

// Must not be smaller than the constant of the same name in FaceInfoMetadata.cpp, because
// readMetaData copies that many entries into the arrays allocated with this one.
constexpr int kPreviewFaces = 10;
constexpr uint32_t kFormatRaw16 = 32;
constexpr uint32_t kFormatNv21 = 17;
constexpr uint32_t kFormatP010 = 54;
constexpr uint32_t kFormatP010Qc = 0x7FA30C0A;

// A request without a holder behaves as if no key were set: false here, and the given default in
// intParam.
bool boolParam(android::DIZParamsHolder* h, const char* key) { return h != nullptr && h->get<bool>(key, false); }
int32_t intParam(android::DIZParamsHolder* h, const char* key, int32_t def) { return h != nullptr ? h->get<int>(key, def) : def; }

// The analysed slot, or -1 (logged) when the index names no input frame.
int chooseFrame(android::AlgoProcessData* R, bool parallel, bool serial) {
    // Slot 0 is used unless the request runs in parallel mode without serial processing; then a
    // copied base frame index goes before the request's own. The index is not range checked here,
    // which is why validFrame has to follow.
    android::DIZParamsHolder* h = R->pParamsHolder;
    int index = 0;
    if (parallel && !serial)
        index = h != nullptr && h->hasValue("copied_base_frame_index") ? intParam(h, "copied_base_frame_index", 0)
                                                                      : R->baseFrameIndex;
    return index;
}

bool validFrame(android::AlgoProcessData* R, int index) {
    // The order of the tests matters: the bounds come first, so that the slot is read only with an
    // index inside the array.
    if (index < 0 || index >= android::AlgoProcessData::kMaxBuffers || index >= R->frameNum ||
        R->dizInputBuff[index].imageBuffer == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "faceinfoFrameIdx %d names no input frame (frameNum %d): not processed", index,
                 R->frameNum);
        return false;
    }
    return true;
}

// Maps the frame, under the processing mutex of the request's thread manager when it has one.
int mapFrame(android::AlgoProcessData* R, void* buffer, DizBufferPlanes* planes) {
    DIZ_LOGI(ALGO_FACEINFO, "pThreadManager: %p", static_cast<void*>(R->pThreadManager));
    if (R->pThreadManager != nullptr) {
        // The guard lives until the end of this block, so both buffer calls run under the mutex.
        android::ProcThreadLock lock(R->pThreadManager);
        const int status = camDizBufferLockPlanes(buffer, planes, 51, -1);
        if (status != 0) return status;
        return camDizBufferUnlock(buffer, 0);
    }
    return android::DIZBufferManager::getLockPlanes(buffer, planes, 51, -1);
}

template <class Array>
Array* trackedArray() {
    // Raw zeroed memory for ten elements, without constructors, so it suits plain structs and
    // ints. The result may be null, and the caller gives it back through
    // DIZMemTrace::Native::free.
    auto* p = static_cast<Array*>(DIZMemTrace::Native::malloc(sizeof(Array) * kPreviewFaces, __FILE__, __LINE__));
    if (p != nullptr) std::memset(static_cast<void*>(p), 0, sizeof(Array) * kPreviewFaces);
    return p;
}

// The per-generation pieces of the outer step.
struct Gen0 {
    // Selects the module statics in outerProcess and, being other than 1, turns on the branches
    // meant for generation 0.
    static constexpr int kIndex = 0;
    using Param = android::faceInfo_processParam_t;
    using PreFace = cv_face_t;
    static int inner(android::AlgoProcessData* R, Param* p, DizBufferPlanes& planes) {
        return android::faceInfo_process(R, p, planes);
    }
    static int metadata(Param* p, android::AlgoProcessData* R, DizBufferPlanes* planes) {
        return android::getAlgoMetaData(p, R, planes);
    }
    // Null while the generation has no handle, so the result has to be tested before use.
    static FaceInfoDebug_t* debug() { return handleV0() != nullptr ? &handleV0()->faceInfoDebug : nullptr; }
};

// Mirrors Gen0 with the types and entry points of generation 1; outerProcess relies on both having
// the same members.
struct Gen1 {
    static constexpr int kIndex = 1;
    using Param = faceinfov1::faceInfo_processParam_t;
    using PreFace = faceinfov1::vega_face_t;
    static int inner(android::AlgoProcessData* R, Param* p, DizBufferPlanes& planes) {
        return android::faceInfoProcessV1(R, p, planes);
    }
    static int metadata(Param* p, android::AlgoProcessData* R, DizBufferPlanes* planes) {
        return android::getAlgoMetaDataV1(p, R, planes);
    }
    static FaceInfoDebug_t* debug() { return handleV1() != nullptr ? &handleV1()->faceInfoDebug : nullptr; }
};

// Runs the inner step on the frame, through a same-size NV21 copy for P010 input.
template <class G>
int runOnFrame(android::AlgoProcessData* R, typename G::Param* p, DizBufferPlanes& planes) {
    // Other formats are analysed directly in the mapped frame, with no copy.
    if (planes.format != kFormatP010 && planes.format != kFormatP010Qc) return G::inner(R, p, planes);
    void* nv21 = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(planes.width, planes.height, kFormatNv21, &nv21, 0x20003, __FILE__,
                                            __LINE__) != 0 ||
        nv21 == nullptr)
        return G::inner(R, p, planes);
    DizBufferPlanes copy;
    int status = camDizBufferLockPlanes(nv21, &copy, 48, -1);
    if (status == 0) {
        DIZ_LOGI(ALGO_INTERFACE, "nv21 stride %d, scanline %d", copy.planes[0].rowStride, copy.planes[0].scanline);
        // Source and copy can have different strides and scanlines, so each side passes its own.
        status = DIZFormatConverter::p010LSB2NV21(planes.planes[0].data, copy.planes[0].data, planes.width,
                                                  planes.height, planes.planes[0].rowStride, planes.planes[0].scanline,
                                                  copy.planes[0].rowStride, copy.planes[0].scanline);
        if (status == 0) {
            // Set before the inner step, which gets this plane description in place of the
            // original. The hardware buffer in p is not changed here and still names the request's
            // frame.
            copy.format = kFormatNv21;
            status = G::inner(R, p, copy);
        }
        camDizBufferUnlock(nv21, 0);
    }
    // Reached after success and after a failed lock, conversion or analysis alike, so the copy
    // never outlives the call.
    DIZMemTrace::HardwareBuff::release(nv21, __FILE__, __LINE__);
    return status;
}

// Runs one request from frame choice to cleanup. It returns 0 when the analysis succeeded or was
// deliberately skipped, -3 when a preview array cannot be allocated, and -1 for other failures.
// The order is fixed: cheap exits first, then allocation and core binding, then a single path
// through analysis and cleanup.
template <class G>
int outerProcess(android::AlgoProcessData* R) {
    constexpr bool gen1 = G::kIndex == 1;
    if (R == nullptr) {
        // As a null request ends the inner process: its line, then the step's failure line.
        DIZ_LOGE(ALGO_FACEINFO, "param is null, return");
        DIZ_LOGE(ALGO_FACEINFO, "faceInfo_process fail");
        return -1;
    }
    ModuleStatics& s = statics(G::kIndex);
    // Held for the whole step, so requests sharing these statics run one after another. The mutex
    // is recursive, so a thread that already holds it can enter again.
    std::lock_guard<std::recursive_mutex> lock(s.entryMutex);
    if (R->faceInfoDoneBySinglePortrait != 0) {
        // The mark counts once: clearing it lets a later call with the same request run the
        // analysis.
        R->faceInfoDoneBySinglePortrait = 0;
        DIZ_LOGI(ALGO_FACEINFO, "faceinfo is done in singleportrait");
        return 0;
    }
    // Has to come before the dynamic branch, which reads the face count through this pointer.
    if (R->pSnapFaceInfo == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "request has no face block: not processed");
        return -1;
    }
    android::DIZParamsHolder* h = R->pParamsHolder;
    const bool parallel = boolParam(h, "is_diz_parallel_mode");
    const bool serial = boolParam(h, "faceinfo_serial_process");
    const bool dynamic = boolParam(h, "faceinfo_dynamic_process");
    DIZ_LOGI(ALGO_LAO, "parallel mode: %d, serialPipelineProcess:%d", parallel ? 1 : 0, serial ? 1 : 0);
    int index = chooseFrame(R, parallel, serial);
    // Generation 0 in parallel mode can be called again for the same request. No faces after a
    // finished run means another try on slot 0; faces with an unchanged reference frame mean
    // nothing to do; faces with a changed one mean a new run on slot 0. With no faces and no
    // finished run, the chosen index stands.
    if (!gen1 && parallel && dynamic) {
        const int32_t faces = R->pSnapFaceInfo->snapFaceFFdData.faceNum;
        if (faces < 1 && boolParam(h, "faceinfo_process_done")) {
            DIZ_LOGI(ALGO_FACEINFO, "reprocess");
            index = 0;
        } else if (faces >= 1 && !boolParam(h, "ref_frame_changed_flag")) {
            DIZ_LOGI(ALGO_FACEINFO, "bypass process, NumFaces: %d faceinfoFrameIdx: %d", faces, index);
            return 0;
        } else if (faces >= 1) {
            DIZ_LOGI(ALGO_FACEINFO, "isRefFrameChange! NumFaces: %d", faces);
            index = 0;
        }
    }
    // Checked only now because the branch above may have replaced the index, and the next line
    // uses it to reach the slot.
    if (!validFrame(R, index)) return -1;
    void* buffer = R->dizInputBuff[index].imageBuffer;
    DIZ_LOGI(ALGO_FACEINFO, "copyImageBuffer: %p", buffer);
    DizBufferDesc desc;
    camDizBufferDesc(buffer, &desc);
    // Raw frames are not analysed, yet the caller sees success. The exit lies before the
    // allocations, so there is nothing to free.
    if (desc.format == kFormatRaw16) {
        DIZ_LOGE(ALGO_FACEINFO, "current format is raw and return");
        return 0;
    }
    DIZTraceScope trace("faceInfoProcess");
    const uint64_t start = monotonicUs();
    if (boolParam(h, "job_l1_boost"))
        DIZThreadGroupUtil::getInstance()->setThread2CamBgGroup(static_cast<int>(syscall(SYS_gettid)), 2);
    // Value-initialised, so fields that neither the metadata nor the gallery keys fill are zero.
    typename G::Param param{};
    param.preFaceInfo = trackedArray<typename G::PreFace>();
    if (param.preFaceInfo == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "preFaceInfo is null, memory alloc failed, return");
        return -3;
    }
    param.preGender = trackedArray<int32_t>();
    if (param.preGender == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "preGender is null, memory alloc failed, return");
        // The first array is already allocated, and this return bypasses the common cleanup.
        DIZMemTrace::Native::free(param.preFaceInfo, __FILE__, __LINE__);
        return -3;
    }
    // The cores are changed only if the wanted mask differs from the last one. From here to the
    // restore there must be no return, or the thread would keep the temporary mask and both arrays
    // would leak; failures are carried in status for that reason.
    const bool rebind = s.bindCpuMask != s.lastCpuMask;
    if (rebind) {
        android::DIZCmdThread::bindCpuCores(s.bindCpuMask);
        DIZ_LOGI(ALGO_FACEINFO, "faceinfo DIZ thread set cpu cores mask 0x%x", s.bindCpuMask);
    }
    int status = 0;
    DizBufferPlanes planes;
    if (mapFrame(R, buffer, &planes) != 0 || planes.planes[0].data == nullptr) {
        // An unmapped frame has no planes to analyse.
        DIZ_LOGE(ALGO_FACEINFO, "input frame %d cannot be mapped", index);
        status = -1;
    }
    if (status == 0) {
        param.hardwareBuffer = buffer;
        DIZ_LOGI(ALGO_FACEINFO, "buffer addr0: %p, addr1: %p, hardwareBuffer: %p, faceinfoFrameIdx: %d",
                 planes.planes[0].data, planes.planes[1].data, buffer, index);
        // A gallery image takes its settings from request keys with configured defaults and does
        // not read the metadata. The preview arrays then stay zeroed and preFaceNum stays 0.
        const bool gallery = intParam(h, "input_is_gallery", defaultInt("default_isGallry")) != 0;
        if (gallery) {
            param.orientation = intParam(h, "jpeg_real_orientation", defaultInt("default_orientation"));
            param.faceBeautyLevel = intParam(h, "input_face_beauty_level", defaultInt("default_faceBeauty_level"));
            param.iso = intParam(h, "face_info_iso", defaultInt("default_iso"));
            param.colorTemperature = intParam(h, "face_info_color_temperature", defaultInt("default_cct"));
            param.faceLumaRatio = h != nullptr ? h->get<float>("face_info_face_luma_ratio",
                                                               defaultFloat("default_faceLuma_ratio"))
                                               : defaultFloat("default_faceLuma_ratio");
            param.zoomRatio = intParam(h, "zoom_ratio", static_cast<int32_t>(defaultFloat("default_zoomRation")));
            if constexpr (gen1) param.faceBeautyType = intParam(h, "face_beauty_type", defaultInt("default_faceBeauty_type"));
        } else {
            G::metadata(&param, R, &planes);
        }
        // Placed after both branches so that it overrides the orientation from either one; 270
        // applies when the key is missing.
        if (boolParam(h, "is_single_jpeg_from_3rd_app")) param.orientation = intParam(h, "jpeg_real_orientation", 270);
        param.isFrontCamera = R->cameraId == 1 ? 1 : 0;
        if constexpr (gen1) {
            FaceInfoDebug_t* debug = G::debug();
            const bool forced = debug != nullptr && (gallery || bindingValues(1).faceInfoVersion == 0);
            DIZ_LOGI(ALGO_FACEINFO, "forcedDetection: %d, gFaceInfoVersion %d isGallery: %d", forced ? 1 : 0,
                     bindingValues(1).faceInfoVersion, gallery ? 1 : 0);
            DIZ_LOGI(ALGO_FACEINFO, "deviceOrientation: %d, frontCameraFlag: %d, faceBeautyLevel: %d, gFaceInfoVersion %d",
                     param.orientation, param.isFrontCamera, param.faceBeautyLevel, bindingValues(1).faceInfoVersion);
        } else {
            DIZ_LOGI(ALGO_FACEINFO, "deviceOrientation: %d, frontCameraFlag: %d, faceBeautyLevel: %d",
                     param.orientation, param.isFrontCamera, param.faceBeautyLevel);
        }
        status = runOnFrame<G>(R, &param, planes);
        FaceInfoDebug_t* debug = G::debug();
        // A hardware buffer that differs from the one passed in means the inner step swapped the
        // frame. The old buffer is released and the slot takes over the new one, so the local
        // buffer pointer must not be used after this.
        if (debug != nullptr && debug->fbdumpMode == 2 && param.hardwareBuffer != nullptr &&
            param.hardwareBuffer != buffer) {
            // Simulation input: the analysed frame replaces the request's slot.
            DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
            R->dizInputBuff[index].imageBuffer = param.hardwareBuffer;
            camDizBufferUnlock(param.hardwareBuffer, 0);
        }
    }
    DIZMemTrace::Native::free(param.preFaceInfo, __FILE__, __LINE__);
    DIZMemTrace::Native::free(param.preGender, __FILE__, __LINE__);
    // Runs after failures as well, under the same condition as the binding above.
    if (rebind) {
        android::DIZCmdThread::bindCpuCores(s.lastCpuMask);
        DIZ_LOGI(ALGO_FACEINFO, "faceinfo DIZ thread restore cpu cores mask 0x%x", s.lastCpuMask);
    }
    // Whatever non-zero status the inner step gave, the caller receives -1. The time and the done
    // mark below are then left as they were.
    if (status != 0) {
        DIZ_LOGE(ALGO_FACEINFO, "faceInfo_process fail");
        return -1;
    }
    // Covers the work since the start stamp, which is taken after the early exits. A skipped or
    // failed request therefore keeps the previous time.
    s.lastProcessTimeUs = monotonicUs() - start;
    // This is the mark the dynamic branch looks for on a later call, where it separates a finished
    // run without faces from one that never ran.
    if (!gen1 && h != nullptr) h->setValue("faceinfo_process_done", "1");
    DIZ_LOGI(ALGO_FACEINFO, "process_time:%lld", static_cast<long long>(s.lastProcessTimeUs));
    return 0;
}

}  // namespace

}  // namespace faceinfo

namespace android {

int faceInfoProcessV0(AlgoProcessData* request) { return faceinfo::outerProcess<faceinfo::Gen0>(request); }

// Shares its name with the three-argument function that Gen1::inner calls. This overload is the
// outer step, and the argument list alone keeps the two apart.
int faceInfoProcessV1(AlgoProcessData* request) { return faceinfo::outerProcess<faceinfo::Gen1>(request); }

}  // namespace android
