// Dual fusion: library binding, engine set-up with the calibration copy, the frame-count rule,
// one fusion into the master frame (debug views, dumps), couple HDR and the ultra-wide correction.
#include "fusion/qcom/dualcamfusion/VimoDualFusion.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "fusion/common/FusionJsonParams.h"
#include "fusion/common/FusionMeta.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "fusion/qcom/dualcamfusion/DualFusionParams.h"
#include "rectify/VimoRectifyInterface.h"

namespace android {

// Binds the dual-camera engine library, keeps one engine with its calibration copy in file
// globals, and turns a capture's frames into one fused, corrected master frame. Register must come
// first. Each run then locks the inputs, fuses a pair chosen by the frame count through a working
// buffer, adds couple HDR on four frames and ends with the ultra-wide correction. The fusion step
// leaves a flag and a rectangle in globals, and these choose the correction's variant. The engine,
// the timing and that choice are plain shared state, so register, process, query and unregister
// calls must not overlap.
int coupleHdrProcess(AlgoProcessData* data);

using namespace fusion;

namespace {

constexpr const char* kLibPath = "/odm/lib64/libdualcam_image_optical_zoom.so";
constexpr const char* kCalibrationTag = "com.tavro.bokeh.dual.calibration";
constexpr uint64_t kInputLockUsage = 0x33;
constexpr uint64_t kOutputUsage = 0x20003;
constexpr uint64_t kOutputLockUsage = 0x30;
// Handed to the engine once, as the last step of register, whose return value is the status of
// that call.
constexpr float kMinViewRatio = 0.6f;

// Entry points looked up by name at run time. The loader checks no types, so a signature that
// differs from the library's would show up only when called. A default-built value, all null,
// stands for a closed library.
struct DualLib {
    void* handle = nullptr;
    const void* (*GetVersion)() = nullptr;
    int (*Init)(void** engine, void* init) = nullptr;
    int (*Uninit)(void** engine) = nullptr;
    int (*GetZoomVal)(void* engine, float* zoom) = nullptr;
    int (*SetImageSize)(void* engine, void* info, int mode) = nullptr;
    int (*SetMinViewRatio)(void* engine, float ratio) = nullptr;
    int (*SetMappedFOVRatio)(void* engine, float ratio) = nullptr;
    int (*Process)(void* engine, void** images, void* ratio, void* camera, void* output, void* reserved1,
                   void* reserved2) = nullptr;
    int (*GetMetaData)(void* engine, void* data, int size) = nullptr;
    int (*GetInputCropROI)(void* engine, void* ratio, void** images, int master, int hShift, int vShift, void* used,
                           void* other) = nullptr;
    int (*ConvertImageShift)(void* engine, int* hShift, int* vShift) = nullptr;
};

DualLib gLib;
void* gEngine = nullptr;
// Stays filled after register because the parameter dump writes it out on later runs. Its
// calibration pointer borrows gCalibration and owns nothing.
ARC_DCIOZ_INITPARAM gInit;
void* gCalibration = nullptr;
uint32_t gCalibrationSize = 0;
// Both times are in milliseconds. The tuning record can replace them at register, each run sets
// the last time, and each query moves the estimate.
int32_t gEstimate = 700;
int64_t gLastTime = 700;
// Cleared at the start of each dualFusionProcess and set by doFusionProcess when the view does not
// start at the image's corner.
bool doFusionRectifyShift = false;
// The ultra-wide image rectangle of the latest prepared fusion. It is stored before the flag above
// can become true, so a set flag has a rectangle to go with it.
ArcRect gRectifyRect;

// dlerror clears the pending error as it returns it and gives null when there is none, so call
// this once per failure and before any other loader call. The empty text keeps a null away from
// %s.
const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// Resetting the whole record also drops the entry pointers, so a later null test on one of them
// tells whether a library is bound.
void closeLibrary() {
    if (gLib.handle != nullptr) dizfs::dlclose(gLib.handle);
    gLib = DualLib();
}

// Engine, calibration copy and library of a previous register.
void releaseAll() {
    // The order matters: Uninit is code in the library, so it has to run before the library
    // closes, and it runs before the calibration block that Init was given is freed. Each step
    // tests its own pointer, which lets this run after a partial register or twice in a row.
    if (gEngine != nullptr && gLib.Uninit != nullptr) gLib.Uninit(&gEngine);
    gEngine = nullptr;
    if (gCalibration != nullptr) DIZMemTrace::Native::free(gCalibration, dizBaseName(__FILE__), __LINE__);
    gCalibration = nullptr;
    gCalibrationSize = 0;
    closeLibrary();
}

int loadLibrary() {
    // RTLD_NODELETE keeps the library mapped after dlclose, so its static data survives a register
    // that follows an unregister.
    void* dl = dizfs::dlopen(kLibPath, RTLD_LAZY | RTLD_NODELETE);
    if (dl == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "dlopen libdualcam_image_optical_zoom.so failed %s", loaderError());
        return -1;
    }
    // Stored before the binding, since closeLibrary closes whatever handle is in gLib when an
    // entry turns out to be missing.
    gLib.handle = dl;
    const EntrySlot entries[] = {
        {"ARC_DCIOZ_GetVersion", &gLib.GetVersion, nullptr},
        {"ARC_DCIOZ_Init", &gLib.Init, nullptr},
        {"ARC_DCIOZ_Uninit", &gLib.Uninit, nullptr},
        {"ARC_DCIOZ_GetZoomVal", &gLib.GetZoomVal, nullptr},
        {"ARC_DCIOZ_SetImageSize", &gLib.SetImageSize, nullptr},
        {"ARC_DCIOZ_SetMinViewRatio", &gLib.SetMinViewRatio, nullptr},
        {"ARC_DCIOZ_SetMappedFOVRatio", &gLib.SetMappedFOVRatio, nullptr},
        {"ARC_DCIOZ_Process", &gLib.Process, nullptr},
        {"ARC_DCIOZ_GetMetaData", &gLib.GetMetaData, nullptr},
        {"ARC_DCIOZ_GetInputCropROI", &gLib.GetInputCropROI, nullptr},
        {"ARC_DCIOZ_ConvertImageShiftFromActiveRangeToFectchWin", &gLib.ConvertImageShift, nullptr},
    };
    // One missing entry fails the whole load, which is why the calls elsewhere test gEngine and
    // not each function pointer. The loader's text is read before closeLibrary, as dlclose may
    // replace it.
    if (const EntrySlot* missing = bindEntries(dl, entries, std::size(entries))) {
        DIZ_LOGE(ALGO_FUSION, "%s failed: %s", missing->name, loaderError());
        closeLibrary();
        return -1;
    }
    return 0;
}

// The calibration block: the static tag's first `size` bytes, or zeros.
void copyCalibration(AlgoProcessData* data, uint8_t* block, size_t size) {
    void* value = nullptr;
    size_t count = 0, element = 0;
    // A block shorter than size is refused as a whole, not copied in part. The length is count
    // times element size, with an element size of 0 taken as one byte: count 512 with element 4
    // gives 2048 bytes, enough for a size of 2048. The caller is not told about a failed read, so
    // engine set-up then runs on the zeroed block.
    if (data != nullptr && data->staticMetadata != nullptr && data->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(data->staticMetadata, *data->vendorTagMap, kCalibrationTag, &value, &count, &element) ==
            0 &&
        value != nullptr && count * (element > 0 ? element : 1) >= size) {
        std::memcpy(block, value, size);
        DIZ_LOGI(ALGO_RECTIFY, "Read bokeh.dual.calibration Data OK!");
        return;
    }
    DIZ_LOGE(ALGO_RECTIFY, "Read bokeh.dual.calibration Data error!");
    std::memset(block, 0, size);
}

void copyRows(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int rowBytes, int rows) {
    // Negative sizes must stop here, because the cast to size_t below would turn them into huge
    // lengths.
    if (dst == nullptr || src == nullptr || rowBytes <= 0 || rows <= 0) return;
    for (int r = 0; r < rows; ++r)
        std::memcpy(dst + static_cast<size_t>(r) * dstPitch, src + static_cast<size_t>(r) * srcPitch,
                    static_cast<size_t>(rowBytes));
}

// Both planes of src over dst, row by row, each bounded by the smaller image.
void copyImage(const ASVLOffscreen& src, const ASVLOffscreen& dst) {
    // The pitches take part in the minimum so that no row copy runs past a row of either buffer. A
    // 4000-wide source copied to a 4000-wide target with pitches 4096 and 4032 moves 4000 bytes
    // per row.
    const int w = std::min({src.i32Width, dst.i32Width, src.pi32Pitch[0], dst.pi32Pitch[0]});
    const int h = std::min(src.i32Height, dst.i32Height);
    copyRows(dst.ppu8Plane[0], dst.pi32Pitch[0], src.ppu8Plane[0], src.pi32Pitch[0], w, h);
    // Chroma is interleaved at half resolution, so a row has as many bytes as a luma row, in half
    // as many rows: 4000 by 3000 luma goes with 4000 bytes by 1500 rows.
    const int w1 = std::min({w, src.pi32Pitch[1], dst.pi32Pitch[1]});
    copyRows(dst.ppu8Plane[1], dst.pi32Pitch[1], src.ppu8Plane[1], src.pi32Pitch[1], w1, h / 2);
}

// The auxiliary image halved in both directions over the top-left quarter of out.
void halfOver(const ASVLOffscreen& aux, const ASVLOffscreen& out) {
    // Plain subsampling without a filter: each output pixel takes the auxiliary pixel at twice its
    // row and column. Halving both sizes before the minimum keeps the doubled index inside the
    // auxiliary image.
    const int w = std::min(out.i32Width / 2, aux.i32Width / 2), h = std::min(out.i32Height / 2, aux.i32Height / 2);
    if (aux.ppu8Plane[0] == nullptr || out.ppu8Plane[0] == nullptr) return;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            out.ppu8Plane[0][static_cast<size_t>(r) * out.pi32Pitch[0] + c] =
                aux.ppu8Plane[0][static_cast<size_t>(2 * r) * aux.pi32Pitch[0] + 2 * c];
    if (aux.ppu8Plane[1] == nullptr || out.ppu8Plane[1] == nullptr) return;
    // Chroma moves in byte pairs, so its column step is four bytes and k keeps the order within
    // the pair. Pair 3 of row 5 fills output bytes 6 and 7 from auxiliary row 10, bytes 12 and 13.
    for (int r = 0; r < h / 2; ++r)
        for (int p = 0; p < w / 2; ++p)
            for (int k = 0; k < 2; ++k)
                out.ppu8Plane[1][static_cast<size_t>(r) * out.pi32Pitch[1] + 2 * p + k] =
                    aux.ppu8Plane[1][static_cast<size_t>(2 * r) * aux.pi32Pitch[1] + 4 * p + k];
}

// True means the output is already filled and the engine must be skipped; any view other than 1 to
// 3 gives false and leads to the real fusion.
bool debugView(int view, const ASVLOffscreen& master, const ASVLOffscreen& aux, const ASVLOffscreen& out) {
    switch (view) {
        case 1:
            DIZ_LOGI(ALGO_FUSION, "SHOW_MASTER_ONLY");
            copyImage(master, out);
            return true;
        case 2:
            DIZ_LOGI(ALGO_FUSION, "SHOW_AUX_ONLY");
            copyImage(aux, out);
            return true;
        case 3:
            DIZ_LOGI(ALGO_FUSION, "SHOW_HALF_HALF");
            // The full master picture goes first, because halfOver then overwrites just its
            // top-left quarter.
            copyImage(master, out);
            halfOver(aux, out);
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace fusion {

bool dualOffscreenOf(const DizBufferPlanes& planes, ASVLOffscreen* image) {
    return offscreenOf(planes, image, "", "format is not supported!", true);
}

}  // namespace fusion

// Returns -1 when the library or the engine cannot be set up, 4 when there is no calibration
// block, and otherwise the status of setting the minimum view ratio. The engine stays in place
// whatever that last status is.
int dualFusionRegister(AlgoProcessData* data) {
    AutoMemCalculator memory("dualFusion");
    // A second register ends the first engine and its calibration copy.
    releaseAll();
    if (loadLibrary() != 0) return -1;
    // A reference, so the values parsed here stay for the memory query, the dumps and later runs.
    JsonParamsFusion& json = gDualFusionJsonParams;
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts(kJsonParamsFusionKey, &count);
    if (jsonParamsFusionFrom(values, count, &json)) {
        gEstimate = json.estimateTime;
        gLastTime = json.estimateTime;
    } else {
        // The two times are left as they were, which is 700 if nothing has changed them yet.
        DIZ_LOGE(ALGO_FUSION, "daulFusion use default param");
    }
    logJsonParamsFusion(json, "dualFusion", 2);
    gInit = ARC_DCIOZ_INITPARAM();
    gInit.defaultCameraId = json.defaultCameraId;
    for (int i = 0; i < 2; ++i) {
        // The tuning record is made of integers, so the field of view comes in millionths:
        // 84500000 becomes 84.5. The second number of each row is the camera id.
        gInit.fov[i] = static_cast<float>(json.fovMap[i][0]) / 1000000.0f;
        gInit.cameraId[i] = json.fovMap[i][1];
    }
    // A negative size is held at 0, as the cast would make it enormous. Size 0 then gives no block
    // and takes the same exit as a failed allocation.
    const size_t size = json.calibrationSizeUW > 0 ? static_cast<size_t>(json.calibrationSizeUW) : 0;
    gCalibration = size > 0 ? DIZMemTrace::Native::malloc(size, dizBaseName(__FILE__), __LINE__) : nullptr;
    if (gCalibration == nullptr) {
        DIZ_LOGE(ALGO_PF, "[ARC_TCF]%s:%d  errCode = %d: NULL POINTER!", __func__, __LINE__, 4);
        // Closing the library is enough here, since releaseAll has already cleared the engine and
        // the old calibration copy.
        closeLibrary();
        return 4;
    }
    gCalibrationSize = static_cast<uint32_t>(size);
    copyCalibration(data, static_cast<uint8_t*>(gCalibration), size);
    gInit.calibration = gCalibration;
    gInit.calibrationSize = gCalibrationSize;
    gEngine = nullptr;
    const int status = gLib.Init(&gEngine, &gInit);
    // Success is judged by the engine pointer; the status is just logged.
    if (gEngine == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "dualFusion_init failed(%d)", status);
        // A register failed part-way leaves the library closed (and frees the calibration copy).
        releaseAll();
        return -1;
    }
    if (const auto* v = static_cast<const ARC_DCIOZ_VERSION*>(gLib.GetVersion())) {
        // Without a version record the build number keeps its earlier value. The texts are tested
        // one by one because a null for %s is undefined.
        gDualFusionBuild = static_cast<long>(v->lBuild);
        DIZ_LOGI(ALGO_FUSION, "lCodebase: %ld, lMajor: %ld, lMinor: %ld, lBuild: %ld", static_cast<long>(v->lCodebase),
                 static_cast<long>(v->lMajor), static_cast<long>(v->lMinor), static_cast<long>(v->lBuild));
        DIZ_LOGI(ALGO_FUSION, "Version: %s, BuildDate: %s, lMinor: %s", v->Version != nullptr ? v->Version : "",
                 v->BuildDate != nullptr ? v->BuildDate : "", v->CopyRight != nullptr ? v->CopyRight : "");
    }
    const int ret = gLib.SetMinViewRatio(gEngine, kMinViewRatio);
    DIZ_LOGI(ALGO_FUSION, "dualFusionregister X");
    return ret;
}

int dualFusionUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_FUSION, "fusionUnregister E");
    releaseAll();
    DIZ_LOGI(ALGO_FUSION, "fusionUnregister X");
    return 0;
}

int dualFusionGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Summed wide and held to int32: a 32-bit sum would overflow past about 24 days of last time.
    const int64_t mean = (int64_t{gEstimate} + gLastTime) / 2;
    // Each query moves the estimate halfway to the last run time. From 700 with a last time of 900
    // the answers are 800, 850 and 875 if no run comes between them.
    gEstimate = heldInt(mean);
    info->processTimeEstimate = gEstimate;
    info->runTimeMemSize = gDualFusionJsonParams.runTimeMemSize;
    return 0;
}

namespace {

// One run's images and records.
struct FusionRun {
    ASVLOffscreen master, aux, output;
    ARC_DCIOZ_CAMERAIMAGEINFO info;
    ARC_DCIOZ_RATIOPARAM ratio;
    ARC_DCIOZ_CAMERAPARAM camera;
    ImageShiftDataDIZ shift;
    // The value returned when a run stops before the parameter preparation, for instance on an
    // unlocked frame or an unsupported format.
    int status = -1;
};

// Crop query, dumps and the engine; the result code.
int runEngine(FusionRun& r, int dumpMode, const DateTime& t) {
    DIZ_LOGI(ALGO_FUSION, "DO ACTUAL FUSION");
    DIZ_LOGI(ALGO_FUSION, "m_MasterCamera(%d), m_AuxCamera(%d)", m_MasterCamera, m_AuxCamera);
    // Master first, auxiliary second. The crop query and the engine both take this same array.
    void* images[2] = {&r.master, &r.aux};
    const ArcRect &v = r.ratio.viewRect, &uw = r.ratio.ultraWideImageRect, &w = r.ratio.wideImageRect;
    DIZ_LOGI(ALGO_FUSION,
             "stRatioParam, CameraViewRect(left:%d, top:%d, right:%d, bottom:%d), uw pCameraImageRect(left:%d, top:%d, "
             "right:%d, bottom:%d), w pCameraImageRect(left:%d, top:%d, right:%d, bottom:%d)",
             v.left, v.top, v.right, v.bottom, uw.left, uw.top, uw.right, uw.bottom, w.left, w.top, w.right, w.bottom);
    ARC_DCIOZ_CROPPAIR used, other;
    r.status = gLib.GetInputCropROI(gEngine, &r.ratio, images, m_MasterCamera, r.shift.horizontal, r.shift.vertical,
                                    &used, &other);
    DIZ_LOGI(ALGO_FUSION, "df_getInputCropROI with return value:%d", r.status);
    // A zero status without both crops counts as a failure and becomes -1, so that doFusionProcess
    // does not return success for a run that never reached the engine.
    if (r.status != 0 || used.master == nullptr || used.aux == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "df_getInputCropROI failed with return value:%d", r.status);
        if (r.status == 0) r.status = -1;
        return FUSION_RESULT_CROP_ROI;
    }
    // Copied by value, so the camera record does not depend on memory the engine handed out.
    r.camera.masterInputCrop = *used.master;
    r.camera.auxInputCrop = *used.aux;
    const ArcRect &mc = r.camera.masterInputCrop, &ac = r.camera.auxInputCrop;
    DIZ_LOGI(ALGO_FUSION,
             "ultralwide cropregion(top, left, right, bottom) [%d,%d,%d,%d]wide cropregion(top, left, right, bottom) "
             "[%d,%d,%d,%d]",
             mc.top, mc.left, mc.right, mc.bottom, ac.top, ac.left, ac.right, ac.bottom);
    // Read once, so that the inputs, the parameters and the output of a run share a number. It
    // advances after the output has been dumped.
    const int index = dualDumpIndex();
    const DualDumpImages dumped{&r.master, &r.aux, &r.output};
    if (dumpMode != 0) {
        // Inputs and parameters are written before the engine runs, so they are on disk even if
        // the engine does not return.
        DualDumpBufferIfNeeded(dumpMode, dumped, t, index, false, false);
        char name[512];
        dualParameterFileName(name, sizeof(name), t, index);
        DualDumpFusionParameters(name, gInit, gDualFusionJsonParams, r.info, r.ratio, r.camera, r.master, r.aux, t,
                                 index);
    }
    r.status = gLib.Process(gEngine, images, &r.ratio, &r.camera, &r.output, nullptr, nullptr);
    DIZ_LOGI(ALGO_FUSION, "fusion_process with return value:%d", r.status);
    if (dumpMode != 0) {
        DualDumpBufferIfNeeded(dumpMode, dumped, t, index, true, r.status != 0);
        dualAdvanceDumpIndex();
    }
    return r.status == 0 ? FUSION_RESULT_OK : FUSION_RESULT_PROCESS;
}

}  // namespace

// Two codes run side by side: result is logged and decides whether the master frame is replaced,
// while r.status is what the caller gets. A debug view therefore returns the 0 of the image-size
// call.
int doFusionProcess(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes, int m, int a) {
    DIZTraceScope trace("doFusionProcess");
    DIZ_LOGI(ALGO_FUSION, "doFusionProcess E ");
    if (data == nullptr) return -1;
    if (stepinput::propertyInt("vendor.arcsoft.camera.fusion.enable", 1) == 0) {
        // Leaves before anything is allocated, with the master frame and the correction flag as
        // they were.
        DIZ_LOGI(ALGO_FUSION, "force bypass fusion");
        return 0;
    }
    DateTime t;
    getDateTime(&t);
    const int64_t start = getPresentTime();
    const int dumpMode = stepinput::propertyInt("persist.arcsoft.camera.fusion.dumpyuv", 0);
    const int view = stepinput::propertyInt("vendor.camera.arcsoft.fusion.debugview", 0);
    FusionRun r;
    int result = FUSION_RESULT_PROCESS;
    void* work = nullptr;
    DizBufferPlanes workView;
    bool locked = false;
    // The signs are tested first because a negative index cast to size_t would be huge. With 4
    // views, master 0 and auxiliary 2, the larger index 2 is below 4 and passes.
    const bool framesReady = m >= 0 && a >= 0 && static_cast<size_t>(std::max(m, a)) < planes.size() &&
                             planes[static_cast<size_t>(m)].planes[0].data != nullptr &&
                             planes[static_cast<size_t>(a)].planes[0].data != nullptr;
    // The conditions of this chain do real work in order: descriptors, then allocating and locking
    // the working buffer, then the parameters. A failed step skips the later ones, and all of them
    // meet at the release below.
    if (!framesReady || gEngine == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "frames %d, %d not locked or no engine, no fusion", m, a);
    } else if (!dualOffscreenOf(planes[static_cast<size_t>(m)], &r.master) ||
               !dualOffscreenOf(planes[static_cast<size_t>(a)], &r.aux)) {
        // No engine call with an empty descriptor.
        result = FUSION_RESULT_IMAGE_SIZE;
    } else if (const DizBufferPlanes& mv = planes[static_cast<size_t>(m)];
               DIZMemTrace::HardwareBuff::allocate(mv.width, mv.height, mv.format, &work, kOutputUsage,
                                                   dizBaseName(__FILE__), __LINE__) != 0 ||
               work == nullptr || !(locked = camDizBufferLockPlanes(work, &workView, kOutputLockUsage, -1) == 0) ||
               workView.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "fusion working buffer not ready, frame %d kept", m);
    } else if ((r.status = DualPrepareParams(data, r.info, r.ratio, r.camera, r.shift)) != 0) {
        DIZ_LOGE(ALGO_FUSION, "DualPrepareParams failed with return value:%d", r.status);
        result = FUSION_RESULT_PREPARE;
    } else {
        // Kept for the correction, which runs after this function's own records are gone.
        gRectifyRect = r.ratio.ultraWideImageRect;
        // The engine writes to the working buffer because the master frame is still its input. The
        // master is overwritten further down, and then only on success, so a failed run leaves it
        // unfused.
        dualOffscreenOf(workView, &r.output);
        DIZ_LOGI(ALGO_FUSION, "arc_tag m_MasterCamera:%d, m_AuxCamera:%d", m_MasterCamera, m_AuxCamera);
        DIZ_LOGI(ALGO_FUSION, "master plane %p size %u, aux plane %p size %u, output %ux%u stride %u scanline %u",
                 static_cast<void*>(r.master.ppu8Plane[0]), mv.size, static_cast<void*>(r.aux.ppu8Plane[0]),
                 planes[static_cast<size_t>(a)].size, workView.width, workView.height, workView.planes[0].rowStride,
                 workView.planes[0].scanline);
        // Must come after the preparation, which fills the record, and before the crop query and
        // the engine. A debug view also gets here, so it needs a working engine too.
        r.status = gLib.SetImageSize(gEngine, &r.info, 3);
        if (r.status != 0) {
            DIZ_LOGE(ALGO_FUSION, "dualFusion_setImageSize failed with return value:%d", r.status);
            result = FUSION_RESULT_IMAGE_SIZE;
        } else if (debugView(view, r.master, r.aux, r.output)) {
            result = FUSION_RESULT_OK;
        } else {
            // A view starting at 0, 0 leaves the normal correction in force; a left edge of 12
            // selects the shifted one. A failed engine call still updates that choice.
            result = runEngine(r, dumpMode, t);
            // A failed crop query ends the attempt before the engine: the correction mode stays.
            if (result != FUSION_RESULT_CROP_ROI)
                doFusionRectifyShift = r.ratio.viewRect.left != 0 || r.ratio.viewRect.top != 0;
        }
        if (result == FUSION_RESULT_OK) {
            ASVLOffscreen target;
            dualOffscreenOf(planes[static_cast<size_t>(m)], &target);
            // The working buffer may have another pitch than the frame, so the result goes back
            // row by row and not as one block.
            copyImage(r.output, target);
        }
    }
    DIZ_LOGI(ALGO_FUSION, "frameNum:%d,fusionResult:%d ", data->frameNum, result);
    if (work != nullptr) {
        // A buffer can be allocated and yet not locked, so the unlock has its own test and comes
        // before the release.
        if (locked) camDizBufferUnlock(work);
        DIZMemTrace::HardwareBuff::release(work, dizBaseName(__FILE__), __LINE__);
    }
    DIZ_LOGI(ALGO_FUSION, "do fusion process_time %lld ms", static_cast<long long>(getPresentTime() - start));
    DIZ_LOGI(ALGO_FUSION, "doFusionProcess X");
    return r.status;
}

// Returns 0 for any non-null capture. Statuses of the fusion, couple HDR and correction steps are
// not passed on, and the correction runs even when no fusion took place.
int dualFusionProcess(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "invalid param");
        return -1;
    }
    DIZTraceScope trace("dualFusionProcess");
    DIZ_LOGI(ALGO_FUSION, "dualFusionProcess E ");
    const int64_t start = getPresentTime();
    // The original count is kept because frameNum is lowered below for the steps that read it. The
    // clamped count is for the arrays alone.
    const int n = data->frameNum;
    const int frames = std::clamp(n, 0, AlgoProcessData::kMaxBuffers);
    std::vector<DizBufferPlanes> planes(static_cast<size_t>(frames));
    std::vector<bool> locked(static_cast<size_t>(frames), false);
    for (int i = 0; i < frames; ++i) {
        void* buffer = data->dizInputBuff[i].imageBuffer;
        locked[static_cast<size_t>(i)] =
            buffer != nullptr && camDizBufferLockPlanes(buffer, &planes[static_cast<size_t>(i)], kInputLockUsage, -1) == 0;
        if (!locked[static_cast<size_t>(i)]) {
            DIZ_LOGE(ALGO_FUSION, "frame %d not locked", i);
            // Cleared so that a half-filled view is not taken for a locked frame when
            // doFusionProcess tests its first plane.
            planes[static_cast<size_t>(i)] = DizBufferPlanes();
        }
    }
    doFusionRectifyShift = false;
    DIZ_LOGI(ALGO_FUSION, "frameNum:%d, fusionEnable %d, chdrEnable %d", n, n % 2 == 0 ? 1 : 0, n == 4 || n == 5 ? 1 : 0);
    // Master frames fill the first half and auxiliary frames the second, so frame 0 pairs with
    // frame n / 2: 0 with 1 for two frames, 0 with 2 for four, 0 with 3 for six. An odd count or a
    // single frame skips the fusion.
    if (n == 4) {
        if (gEngine != nullptr) doFusionProcess(data, planes, 0, 2);
        // The fusion comes first, so couple HDR starts from the fused frame 0. It is given a count
        // of 2, which leaves out the auxiliary frames 2 and 3, and it runs even without an engine.
        data->frameNum = 2;
        DIZ_LOGI(ALGO_FUSION, "couple hdr on %d frames", data->frameNum);
        const int hdr = coupleHdrProcess(data);
        data->frameNum = 4;
        DIZ_LOGI(ALGO_FUSION, "couple hdr status %d", hdr);
    } else if (n >= 2 && n % 2 == 0 && gEngine != nullptr) {
        doFusionProcess(data, planes, 0, n / 2);
    }
    DIZ_LOGI(ALGO_FUSION, "m_MasterCamera %d, doFusionRectifyShift %d", m_MasterCamera, doFusionRectifyShift ? 1 : 0);
    // The correction is given a count of one, the master frame. The true count is put back right
    // after it, as the record belongs to the caller.
    data->frameNum = 1;
    if (doFusionRectifyShift) {
        DIZ_LOGI(ALGO_RECTIFY, "rectify for ultra wide in fusion mode");
        FusionRectifyProcessShift(data, rectInfoOf(gRectifyRect));
    } else {
        DIZ_LOGI(ALGO_RECTIFY, "rectify for ultra wide in normal mode");
        FusionRectifyProcess(data);
    }
    data->frameNum = n;
    // Unlocks just the frames this call locked, after the correction has finished with them.
    for (int i = 0; i < frames; ++i)
        if (locked[static_cast<size_t>(i)]) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer);
    // Covers locking, fusion, couple HDR and correction, and feeds the next time estimate.
    gLastTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_FUSION, "dualFusion process_time %lld ms", static_cast<long long>(gLastTime));
    DIZ_LOGI(ALGO_FUSION, "dualFusionProcess X");
    return 0;
}

}  // namespace android
