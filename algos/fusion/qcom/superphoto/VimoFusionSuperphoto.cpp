// The fusion's super-resolution engine: library binding, frame metadata with the zoom ratio and
// crop region, and the merge into the output and back into an input frame.
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <new>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZDateTime.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "fusion/common/FusionMeta.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "dizcommon/DIZSaturate.h"

namespace android {

using fusion::fusion_vd_superphoto_param_t;
using fusion::FusionSuperPhotoInitParams;
using fusion::FusionSuperPhotoRuntimeParams;

namespace {

constexpr const char* kLibPath = "/odm/lib64/libVDSuperPhotoAPI.so";

// The process-wide binding shared by register, process and unregister. The entry pointers may be
// called only while loaded is true, which is set after every one of them has been found.
struct SuperPhotoLib {
    void* handle = nullptr;
    bool loaded = false;
    int (*VDInitializeSuperPhotoWithCores)(void* init, int cores, int* zero, void** engine) = nullptr;
    int (*VDSuperPhoto_AddFrame)(unsigned char* frame, int index, void* engine) = nullptr;
    int (*VDSuperPhoto_AddFramePlanar)(unsigned char* luma, unsigned char* chroma, int zero, void* engine) = nullptr;
    int (*VDSuperPhoto_AddOutputBufferPlanes)(unsigned char* luma, unsigned char* chroma, void* engine) = nullptr;
    int (*VDSuperPhoto_AddOutputBuffer)(unsigned char* output, void* engine) = nullptr;
    int (*VDSuperPhoto_Process)(void* runtime, void* engine) = nullptr;
    int (*VDSuperPhoto_ProcessDualCamera)(void* runtime, int* baseFrame, int* crop, void* engine) = nullptr;
    int (*VDReleaseSuperPhoto)(void** engine) = nullptr;
    const char* (*VDSuperPhoto_GetVersion)() = nullptr;
};

// Null means not registered. The record is built in memory from DIZMemTrace::Native::malloc, so it
// must go back through the matching free and not through delete.
SuperPhotoLib* g_diz_superphoto_lib = nullptr;

int fusionsuperphotoLoadlib() {
    SuperPhotoLib* lib = g_diz_superphoto_lib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "g_diz_superphoto_lib  not register");
        return -1;
    }
    // RTLD_NOW makes an unresolved function of the library fail here and not at its first call
    // during a capture; RTLD_GLOBAL offers its symbols to libraries loaded later.
    lib->handle = fusion::openLibrary(diztag::ALGO_FUSION, kLibPath, RTLD_NOW | RTLD_GLOBAL);
    if (lib->handle == nullptr) return -1;
    const fusion::EntrySlot entries[] = {
        {"VDInitializeSuperPhotoWithCores", &lib->VDInitializeSuperPhotoWithCores,
         "loadlibrary: find VDInitializeSuperPhotoWithCores failed"},
        {"VDSuperPhoto_AddFrame", &lib->VDSuperPhoto_AddFrame, "loadlibrary: find VDSuperPhoto_AddFrame failed"},
        {"VDSuperPhoto_AddFramePlanar", &lib->VDSuperPhoto_AddFramePlanar,
         "loadlibrary: find VDSuperPhoto_AddFramePlanar failed"},
        {"VDSuperPhoto_AddOutputBufferPlanes", &lib->VDSuperPhoto_AddOutputBufferPlanes,
         "loadlibrary: find VDSuperPhoto_AddOutputBufferPlanes failed"},
        {"VDSuperPhoto_AddOutputBuffer", &lib->VDSuperPhoto_AddOutputBuffer,
         "loadlibrary: find VDSuperPhoto_AddOutputBuffer failed"},
        {"VDSuperPhoto_Process", &lib->VDSuperPhoto_Process, "loadlibrary: find VDSuperPhoto_Process failed"},
        {"VDSuperPhoto_ProcessDualCamera", &lib->VDSuperPhoto_ProcessDualCamera,
         "loadlibrary: find VDSuperPhoto_ProcessDualCamera failed"},
        {"VDReleaseSuperPhoto", &lib->VDReleaseSuperPhoto, "loadlibrary: find VDReleaseSuperPhoto failed"},
        {"VDSuperPhoto_GetVersion", &lib->VDSuperPhoto_GetVersion, "loadlibrary: find VDSuperPhoto_getVersion failed"},
    };
    // Binding is all or nothing: one missing entry closes the library. The record is then reset,
    // so the unload that fusionsuperphotoRegister runs after a failure finds a null handle and
    // does not close it twice.
    if (const fusion::EntrySlot* missing = fusion::bindEntries(lib->handle, entries, std::size(entries))) {
        DIZ_LOGE(ALGO_FUSION, "%s", missing->missing);
        dizfs::dlclose(lib->handle);
        *lib = SuperPhotoLib{};
        return -1;
    }
    lib->loaded = true;
    return 0;
}

// Works for a record in any state: none, allocated without a library, or fully bound. Clearing the
// pointer lets a later register start afresh and makes fusionsuperphotoProcess refuse to run until
// then.
void fusionsuperphotoUnloadlib() {
    if (g_diz_superphoto_lib == nullptr) return;
    if (g_diz_superphoto_lib->handle != nullptr) dizfs::dlclose(g_diz_superphoto_lib->handle);
    DIZMemTrace::Native::free(g_diz_superphoto_lib, dizBaseName(__FILE__), __LINE__);
    g_diz_superphoto_lib = nullptr;
}

int truncated(double v) {
    return dizcommon::saturatedInt32(v);
}

// False when the record gives no metadata (geometry only).
bool getAlgoMetaData(AlgoProcessData* data, const std::vector<DizBufferPlanes>& planes, fusion_vd_superphoto_param_t* p) {
    // Geometry comes from the first frame alone, and the output is given the same size, so the
    // rest of the burst is taken to share that layout.
    if (!planes.empty()) {
        const DizBufferPlanes& v = planes[0];
        p->width = p->outputWidth = static_cast<int32_t>(v.width);
        p->height = p->outputHeight = static_cast<int32_t>(v.height);
        p->stride = p->outputStride = static_cast<int32_t>(v.planes[0].rowStride);
        p->scanline = p->outputScanline = static_cast<int32_t>(v.planes[0].scanline);
    }
    p->frameCount = data->frameNum;
    // The geometry is already filled in at this point, which is why fusionsuperphotoProcess can
    // ignore a false result and merge without zoom or crop information.
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr || data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "metaAddr _%p staticMetaAddr:%p ,meta is NULL,return", static_cast<void*>(meta),
                 static_cast<void*>(data->staticMetadata));
        return false;
    }
    using fusion::tagValue;
    // A missing tag is logged and does not stop the merge. This one is also set to 0, because it
    // selects the tuning key and the crop formula below.
    if (!tagValue(data, meta, "com.tavro.IZOOMsnapshot", &p->IZOOMsnapshot)) {
        p->IZOOMsnapshot = 0;
        DIZ_LOGE(ALGO_FUSION, "state_izoom_snapshot vendorTAG is null");
    }
    if (!tagValue(data, meta, "com.qti.stats_control.aec_short_gain", &p->aec_short_gain))
        DIZ_LOGE(ALGO_FUSION, "aec_short_gain vendorTAG is null");
    if (!tagValue(data, meta, "com.qti.stats_control.drc_gain", &p->drc_gain))
        DIZ_LOGE(ALGO_FUSION, "adrc_gain vendorTAG is null");
    if (!tagValue(data, meta, "com.qti.stats_control.dark_boost_gain", &p->dark_boost_gain))
        DIZ_LOGE(ALGO_FUSION, "dark_boost_gain vendorTAG is null");
    // Must follow the three gain reads above, as the ISO that later selects the tuning row is
    // computed from them.
    p->previewIso = fusion::isoFromGains(p->aec_short_gain, p->drc_gain, p->dark_boost_gain);
    if (!tagValue(data, meta, "com.qti.stats_control.aec_face_num", &p->facecount))
        DIZ_LOGE(ALGO_FUSION, "facecount vendorTAG is null");
    if (!fusion::sensorNameOf(data, meta, p->sensorName, 63)) DIZ_LOGE(ALGO_FUSION, "sensorName is null ");
    auto zoom = std::make_unique<fusion::InputMetadataOpticalZoom>();
    if (fusion::opticalZoomOf(meta, data->vendorTagMap, zoom.get())) {
        // Relies on the width, height and in-sensor zoom flag stored above, since the crop is
        // scaled to the image size.
        fusion::superphotoZoomAndCrop(*zoom, p->IZOOMsnapshot, p);
    } else {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] GetMetaData 'InputMetadataOpticalZoom' failed");
        p->zoomRatio = 1.0f;
    }
    DIZ_LOGI(ALGO_FUSION, "zoom.ratio %f,preview_iso:%d", static_cast<double>(p->zoomRatio), p->previewIso);
    DIZ_LOGI(ALGO_FUSION, "crop region(l:%d, t:%d, r:%d, b:%d)", p->crop[0], p->crop[1], p->crop[2], p->crop[3]);
    return true;
}

// The property is read only when the global flag is on, so with dumps disabled a merge skips the
// lookup.
bool superDumpOn() { return g_PropEnableFlag && stepinput::propertyInt("persist.camera.super.debug", 0) == 1; }

void fusionaps_superphoto_dump(AlgoProcessData* data, const DateTime& t, const void* luma, size_t lumaBytes, const void* chroma,
                   size_t chromaBytes, int w, int h, const char* tag) {
    fusion::dumpFrame("fusionblurless/superphoto/", "Gp", data->frameIndex, t, luma, lumaBytes, chroma, chromaBytes, w, h, tag);
}

}  // namespace

namespace fusion {

// Takes the first entry with a known camera pair and non-zero sizes, and scales its crop from
// active-array to image coordinates. The crop is stored as left, top, right, bottom. With an
// active width of 8000 and an image width of 4000 the scale is 0.5, so a snapshot crop at left
// 1000 and 4000 wide becomes 500 to 2500.
void superphotoZoomAndCrop(const InputMetadataOpticalZoom& record, int izoom, fusion_vd_superphoto_param_t* p) {
    const float W = static_cast<float>(p->width), H = static_cast<float>(p->height);
    for (const OpticalZoomCamera& e : record.cameraMetadata) {
        const int32_t c = e.cameraId, m = e.masterCameraId;
        // The code joins camera id and master id as two digits, so camera 2 under master 3 is 23.
        // Any other combination gives -1 and the entry is passed over.
        const int pair = c == 3 && m == 3 ? 33 : c == 2 && m == 3 ? 23 : c == 2 && m == 2 ? 22 : c == 0 && m == 0 ? 0 : -1;
        if (pair < 0) continue;
        const float aW = static_cast<float>(e.activeWidth), aH = static_cast<float>(e.activeHeight);
        // The rectangle that measures the zoom depends on the pair. An active width of 4000 over a
        // divisor of 2000 gives a ratio of 2.0.
        const int32_t divisor = pair == 33 ? e.snapshotCrop.width
                                           : (pair == 0 ? e.userCropRegion.width : e.pipelineCropRegion.width);
        // Each of these values is divided by below, or gives a meaningless ratio when zero, so the
        // entry is skipped and the search goes on.
        if (divisor == 0 || e.activeWidth == 0 || e.activeHeight == 0) {
            DIZ_LOGE(ALGO_FUSION, "optical zoom entry (%d, %d) has a zero width, no match", e.cameraId, e.masterCameraId);
            continue;
        }
        p->zoomRatio = aW / static_cast<float>(divisor);
        const float sx = W / aW, sy = H / aH;
        const APSRECT& s = e.snapshotCrop;
        // This pair supplies only the ratio. The crop stays as it was, and if that is empty the
        // merge covers the whole image.
        if (pair == 23) return;
        // With in-sensor zoom the image covers the centre half of the active array in each
        // direction, hence the quarter offset and the doubled scale. For active and image widths
        // of 4000, a user crop at left 1000 and 2000 wide, with no shift, maps to (1000 - 1000) *
        // 2 = 0 and 2 * 2000 + 0 = 4000, the full width.
        if (pair == 0 && izoom != 0) {
            const APSRECT& u = e.userCropRegion;
            const float sx2 = 2.0f * W / aW, sy2 = 2.0f * H / aH;
            const int32_t hs = record.outputShiftSnapshot[0], vs = record.outputShiftSnapshot[1];
            p->crop[0] = truncated((static_cast<double>(u.left) - aW / 4.0 + hs) * sx2);
            p->crop[1] = truncated((static_cast<double>(u.top) - aH / 4.0 + vs) * sy2);
            // Right and bottom add the already truncated left and top, so those two must be
            // computed first.
            p->crop[2] = truncated(static_cast<double>(sx2 * static_cast<float>(u.width)) + p->crop[0]);
            p->crop[3] = truncated(static_cast<double>(sy2 * static_cast<float>(u.height)) + p->crop[1]);
            return;
        }
        p->crop[0] = truncated(sx * static_cast<float>(s.left));
        p->crop[1] = truncated(sy * static_cast<float>(s.top));
        p->crop[2] = truncated(static_cast<double>(sx * static_cast<float>(s.width)) + p->crop[0]);
        p->crop[3] = truncated(static_cast<double>(sy * static_cast<float>(s.height)) + p->crop[1]);
        return;
    }
    // Reached only when no entry was usable; the crop is left untouched.
    p->zoomRatio = 1.0f;
}

}  // namespace fusion

// Repeated calls succeed without loading again, but they are not counted: a single unregister
// drops the library for every caller.
int fusionsuperphotoRegister(AlgoProcessData* data) {
    if (data == nullptr) return -1;
    if (g_diz_superphoto_lib != nullptr) return 0;
    void* block = DIZMemTrace::Native::malloc(sizeof(SuperPhotoLib), dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_FUSION, " g_diz_superphoto_lib malloc fail!");
        return -1;
    }
    // The raw memory needs this construction, as the null pointers and the false loaded flag come
    // from the member initialisers.
    g_diz_superphoto_lib = new (block) SuperPhotoLib();
    if (fusionsuperphotoLoadlib() != 0) {
        // A record left behind would make every later register answer 0 with nothing bound.
        DIZ_LOGE(ALGO_FUSION, " superphotoRegister fail!");
        fusionsuperphotoUnloadlib();
        return -1;
    }
    return 0;
}

// A null record leaves the library bound, yet the answer is still 0.
int fusionsuperphotoUnregister(AlgoProcessData* data) {
    if (data == nullptr) return 0;
    DIZ_LOGI(ALGO_FUSION, "superphotoUnregister E param:%p", static_cast<void*>(data));
    fusionsuperphotoUnloadlib();
    DIZ_LOGI(ALGO_FUSION, "superphotoUnregister X");
    return 0;
}

// Nothing is interrupted: a merge under way runs to its end.
int fusionsuperphotoCancel(AlgoProcessData* /*data*/) { return 0; }

// Copies a tightly packed 4:2:0 image with interleaved chroma into a padded one, row by row,
// leaving the padding bytes alone. For 4000x3000 into stride 4032 and scanline 3008, chroma is
// read at offset 12000000 and written at 12128256. The caller must make sure that both buffers are
// large enough and that the scanline is not below the height, or chroma would overwrite luma.
void fusioncrop2padding(unsigned char* src, unsigned char* dst, int width, int height, int dstStride, int dstScanline) {
    if (src == nullptr || dst == nullptr || width <= 0 || height < 1 || dstStride < width) return;
    const size_t w = static_cast<size_t>(width), stride = static_cast<size_t>(dstStride);
    for (int y = 0; y < height; ++y) std::memcpy(dst + y * stride, src + y * w, w);
    const unsigned char* uv = src + w * static_cast<size_t>(height);
    unsigned char* out = dst + stride * static_cast<size_t>(dstScanline);
    for (int y = 0; y < height / 2; ++y) std::memcpy(out + y * stride, uv + y * w, w);
}

// Merges the first half of the burst into the output, then copies the result over frame
// copyTarget. The return value is -1 for a refused start and otherwise the status of the engine
// release; a failed merge shows only in the log and in the frame left unchanged. On the early -1
// returns baseFrame keeps the caller's value.
int fusionsuperphotoProcess(AlgoProcessData* data, int& baseFrame, std::vector<DizBufferPlanes>& planes,
                            DizBufferPlanes& output, int& isInsensorZoom, int copyTarget) {
    if (data == nullptr || g_diz_superphoto_lib == nullptr || !g_diz_superphoto_lib->loaded) {
        DIZ_LOGE(ALGO_FUSION, "param:%p g_diz_superphoto_lib:%p;param is NULL return ", static_cast<void*>(data),
                 static_cast<void*>(g_diz_superphoto_lib));
        return -1;
    }
    SuperPhotoLib& lib = *g_diz_superphoto_lib;
    DIZ_LOGI(ALGO_FUSION, "fusionsuperphotoProcess framenum %d", data->frameNum);
    DateTime when;
    getDateTime(&when);
    std::unique_ptr<fusion_vd_superphoto_param_t> param(new (std::nothrow) fusion_vd_superphoto_param_t());
    if (param == nullptr) return -1;
    fusion_vd_superphoto_param_t& p = *param;
    getAlgoMetaData(data, planes, &p);
    isInsensorZoom = p.IZOOMsnapshot;
    const auto scene = p.facecount > 0 ? fusion::SUPERPHOTO_SCENE_HAVEFACE : fusion::SUPERPHOTO_SCENE_NOFACE;
    DIZ_LOGI(ALGO_FUSION, "scene_type:%d,wxh_ {%dx%d}_DovuvScan_ {%dx%d}_outwxouth_ {%dx%d}", static_cast<int>(scene),
             p.width, p.height, p.stride, p.scanline, p.outputWidth, p.outputHeight);
    // The count comes from the record, so it is held to the buffer limit before anything is sized
    // by it.
    const int frames = std::clamp(data->frameNum, 0, AlgoProcessData::kMaxBuffers);
    // Eight frames give n = 4 and seven give 3; a single frame gives 0, so nothing is added to the
    // engine.
    const int n = frames / 2;
    std::vector<unsigned char*> luma(static_cast<size_t>(n)), chroma(static_cast<size_t>(n));
    // All plane pointers are checked before the engine exists, so this early return has nothing to
    // release.
    for (int i = 0; i < n; ++i) {
        const bool have = static_cast<size_t>(i) < planes.size();
        luma[i] = have ? static_cast<unsigned char*>(planes[i].planes[0].data) : nullptr;
        chroma[i] = have ? static_cast<unsigned char*>(planes[i].planes[1].data) : nullptr;
        if (luma[i] == nullptr || chroma[i] == nullptr) {
            DIZ_LOGE(ALGO_FUSION, "input buff is null_%d", i);
            return -1;
        }
    }
    // A ratio below 1, or NaN, becomes 1, which keeps the zoom handed to the tuning lookup at 1 or
    // above.
    const float userZoom = p.zoomRatio > 1.0f ? p.zoomRatio : 1.0f;
    const bool dump = superDumpOn();
    // Inputs must be dumped before the merge, because the copy back may overwrite one of these
    // frames.
    if (dump && frames >= 2) {
        for (int i = 0; i < n; ++i) {
            char tag[160];
            std::snprintf(tag, sizeof(tag), "Sin%d_iso%d_drc%.2f_ratio%.2f_l%dt%dr%db%d", i, p.previewIso,
                          static_cast<double>(p.drc_gain), static_cast<double>(p.zoomRatio), p.crop[0], p.crop[1],
                          p.crop[2], p.crop[3]);
            fusionaps_superphoto_dump(data, when, luma[i], fusion::planeBytes(planes[i].planes[0]), chroma[i],
                                      fusion::planeBytes(planes[i].planes[1]), p.stride, p.scanline, tag);
        }
    }
    // A crop region that is empty (no entry gave one) passes the whole image.
    int32_t crop[4] = {0, 0, p.width, p.height};
    // A ratio up to 1.01 counts as no zoom, so 1.005 passes the full image even when a crop was
    // computed.
    if (userZoom > 1.01f && p.crop[2] > p.crop[0] && p.crop[3] > p.crop[1]) std::copy(p.crop, p.crop + 4, crop);
    DIZ_LOGI(ALGO_FUSION, "xmin %d ymin %d xmax %d ymax %d snapshotCropRegion(%d %d %d %d) zoomRatio %f", crop[0], crop[1],
             crop[2], crop[3], p.crop[0], p.crop[1], p.crop[2], p.crop[3], static_cast<double>(p.zoomRatio));
    const int64_t start = fusion::monotonicUs();
    FusionSuperPhotoRuntimeParams runtime;
    fusionAPSsuperZoomConfigPara(p.sensorName, userZoom, p.outputWidth > p.width, false, p.previewIso, &runtime, 0, scene,
                                 p.IZOOMsnapshot);
    DIZ_LOGI(ALGO_FUSION, "noiseReductionStrength %.2f colorFilter %.2f sharpen %.2f cores %d",
             static_cast<double>(runtime.noiseReduction[7]), static_cast<double>(runtime.colorFilter[7]),
             static_cast<double>(runtime.sharpen[7]), static_cast<int>(runtime.noiseReduction[8]));
    DIZ_LOGI(ALGO_FUSION, "rparams.isoValue:%d,rparams.gain:%f input:%dx%d,extraPad:%dx%d,output:%dx%d", runtime.isoValue,
             static_cast<double>(runtime.gain), p.width, p.height, p.stride - p.width, p.scanline - p.height,
             p.outputWidth, p.outputHeight);
    // Padding is passed as the difference from the image size: stride 4032 for width 4000 gives 32
    // extra bytes, and scanline 3008 for height 3000 gives 8 extra rows. The output uses its own
    // stride and scanline.
    FusionSuperPhotoInitParams init;
    init.frames = n;
    init.width = p.width;
    init.height = p.height;
    init.extraRows = p.scanline - p.height;
    init.extraBytes = p.stride - p.width;
    init.outputWidth = p.outputWidth;
    init.outputHeight = p.outputHeight;
    init.cropXmin = crop[0];
    init.cropYmin = crop[1];
    init.cropXmax = crop[2];
    init.cropYmax = crop[3];
    init.outputStride = static_cast<int32_t>(output.planes[0].rowStride);
    init.outputScanline = static_cast<int32_t>(output.planes[0].scanline);
    init.imx319 = std::strcmp(p.sensorName, "imx319") == 0 ? 1 : 0;
    DIZ_LOGI(ALGO_FUSION, "iparams.zoom:%f,totalFrames:%d useLegacyMode:%d,need_malloc_output:%d",
             static_cast<double>(init.zoom), init.frames, init.useLegacyMode, 1);
    void* engine = nullptr;
    int zero = 0;
    const int status = lib.VDInitializeSuperPhotoWithCores(&init, 8, &zero, &engine);
    // The version is asked of the library only when info logging is on, since the call serves
    // nothing but this line.
    DIZ_LOGI(ALGO_FUSION, "VDInitializeSuperPhotoWithCores (%d)...version:%s\n", status,
             dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_FUSION.id) ? lib.VDSuperPhoto_GetVersion() : "");
    DIZ_LOGI(ALGO_FUSION, "engine%p: frameNum:%d", engine, frames);
    // A refused set-up ends the merge with the frames kept: no call on an engine it did not make.
    if (status != 0 || engine == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "superphoto engine not initialised (%d), frames kept", status);
        // A failing initialisation may still have handed back an engine, which is released here so
        // that it does not leak.
        if (engine != nullptr) lib.VDReleaseSuperPhoto(&engine);
        return -1;
    }
    if (frames >= 2) {
        for (int i = 0; i < n; ++i) lib.VDSuperPhoto_AddFramePlanar(luma[i], chroma[i], 0, engine);
    }
    const int added = lib.VDSuperPhoto_AddOutputBufferPlanes(static_cast<unsigned char*>(output.planes[0].data),
                                                             static_cast<unsigned char*>(output.planes[1].data), engine);
    DIZ_LOGI(ALGO_FUSION, "Engine:%p VDSuperPhoto_AddOutputBuffer ret:%d ", engine, added);
    // The library writes its choice into a copy, so an out-of-range value never reaches the
    // caller's baseFrame.
    int chosen = baseFrame;
    const int processed = lib.VDSuperPhoto_ProcessDualCamera(&runtime, &chosen, crop, engine);
    DIZ_LOGI(ALGO_FUSION, "VDSuperPhoto_Process  %d baseFrame %d", processed, chosen);
    // With n = 4 the valid answers are 0 to 3, so 4 or -1 becomes 0. The maximum with 1 keeps 0
    // valid when no frame was added.
    if (chosen < 0 || chosen >= std::max(n, 1)) {
        DIZ_LOGE(ALGO_FUSION, "library base frame %d is no frame of %d, 0 taken", chosen, n);
        chosen = 0;
    }
    baseFrame = chosen;
    // The engine is released before the output is read back, and its status decides whether the
    // copy takes place.
    const int released = lib.VDReleaseSuperPhoto(&engine);
    DIZ_LOGI(ALGO_FUSION, "VDReleaseSuperPhoto (%d)...\n", released);
    unsigned char* merged = static_cast<unsigned char*>(output.planes[0].data);
    // Size of an unpadded 4:2:0 image: 4000x3000 gives 18000000 bytes. Negative dimensions are
    // raised to 0 first, as the cast to size_t would turn them into huge values.
    const size_t packed = static_cast<size_t>(std::max(p.outputWidth, 0)) * static_cast<size_t>(std::max(p.outputHeight, 0)) * 3 / 2;
    // Only a merged image goes back (a failed process leaves the output unwritten).
    if (processed != 0) DIZ_LOGE(ALGO_FUSION, "superphoto merge failed (%d), frame %d kept", processed, copyTarget);
    if (released == 0 && processed == 0 && p.outputHeight >= 1 && merged != nullptr) {
        const bool target = copyTarget >= 0 && static_cast<size_t>(copyTarget) < planes.size() &&
                            planes[static_cast<size_t>(copyTarget)].planes[0].data != nullptr;
        // Bytes the padded frame must hold: stride 4032, scanline 3008 and height 3000 give 4032 *
        // (3008 + 1500) = 18176256.
        const size_t need = static_cast<size_t>(p.stride) * (static_cast<size_t>(p.scanline) + p.outputHeight / 2);
        // These checks protect the raw copies in fusioncrop2padding, which knows no buffer sizes.
        // The frame is written through its luma pointer alone, with chroma placed by stride and
        // scanline, so both planes must lie in one block.
        if (target && fusion::bytesOf(output) >= packed && fusion::bytesOf(planes[static_cast<size_t>(copyTarget)]) >= need &&
            p.outputWidth <= p.stride) {
            fusioncrop2padding(merged, static_cast<unsigned char*>(planes[static_cast<size_t>(copyTarget)].planes[0].data),
                               p.outputWidth, p.outputHeight, p.stride, p.scanline);
        } else {
            DIZ_LOGE(ALGO_FUSION, "merged image does not fit frame %d, not copied", copyTarget);
        }
    }
    if (dump) {
        char tag[192];
        std::snprintf(tag, sizeof(tag), "out%s_iso_%d_ratio_%.2f_Nr%.1fCr%.1fSp%.1f", p.sensorName, p.previewIso,
                      static_cast<double>(p.zoomRatio), static_cast<double>(runtime.noiseReduction[7]),
                      static_cast<double>(runtime.colorFilter[7]), static_cast<double>(runtime.sharpen[7]));
        // Two thirds of the packed size is the luma part, 12000000 of 18000000. Capping it at the
        // real buffer size keeps the subtraction for the chroma length from wrapping below zero.
        const size_t lumaBytes = std::min(fusion::bytesOf(output), packed * 2 / 3);
        fusionaps_superphoto_dump(data, when, merged, lumaBytes, merged != nullptr ? merged + lumaBytes : nullptr,
                                  fusion::bytesOf(output) - lumaBytes, p.outputWidth, p.outputHeight, tag);
    }
    // The time runs from the tuning lookup onwards, so it leaves out the input dump but includes
    // the copy back and the output dump.
    DIZ_LOGI(ALGO_FUSION, "process_time = %llu", static_cast<unsigned long long>(fusion::monotonicUs() - start));
    return released;
}

}  // namespace android
