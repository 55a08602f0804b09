// Distortion restore of one 8-bit mask buffer, in place: the ultra-wide lens rectification, the
// face-rectify warp and the face-beauty morph warp, each through its library when present.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "DIZAlgoImageV2.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "maskrefine/MaskRefineRecords.h"
#include "MaskWarpRecords.h"

namespace android {

namespace {

using dcshot::DCMapSource;
using dcshot::DCRect;
using dcshot::DistortionMapXY;
using dcshot::WDCImage;
using dcshot::WideCalibResult;

using DcInitFn = int (*)(void**, int);
using DcUninitFn = int (*)(void**);
using DcMapInfoFn = int (*)(void*, void*);
using DcCropFn = int (*)(void*, DCRect);
using DcProcessFn = int (*)(void*, void*, void*, void*);
using DcMapBytesFn = int (*)(int*, int, int);
using DcCalibFn = int (*)(void*, void*);
using DcMapsFn = int (*)(void*, int, int, void*, void*);
using DcSensorFn = int (*)(void*, int, int);

constexpr int32_t kGrayFormat = 256;
constexpr const char* kFdcConfigPath = "/odm/etc/camera/";

// The library entry points are stored as void pointers and nothing checks their signatures here.
// The alias given as Fn has to match the parameters and return type of the library function, or
// the call is undefined.
template <typename Fn>
Fn fn(void* p) {
    return reinterpret_cast<Fn>(p);
}

// Writes the buffer as raw bytes under a name that carries its layout. Stride 1024, height 768 and
// width 1000 give a name ending in 1024x768_w1000.raw, so rows are 1024 bytes apart with 1000
// used. The arguments come as stride, height, width, unlike the usual width first. A negative size
// is dumped as zero bytes.
void DistortionMask(const char* name, const void* buffer, int stride, int height, int width, int size) {
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    char path[256] = {};
    std::snprintf(path, sizeof(path), "%s%s_%s_%dx%d_w%d.raw", DIZDump::getDumpPath().c_str(), name, time, stride,
                  height, width);
    DIZ_LOGI(ALGO_MASKREFINE, "buf:%s,size:%d", path, size);
    DIZDump::dumpImage(path, buffer, size_t(size > 0 ? size : 0));
}

// Runs the calibrated lens maps over the mask; every exit after a good init releases the engine.
void OpticalRectify(uint8_t* buffer, const MaskDistortionParams& p) {
    RectifyData& r = *p.rectifyData;
    DIZ_LOGI(ALGO_MASKREFINE, "rectifyDataPtr:%p,dlPtr:%p", static_cast<void*>(&r), r.handle);
    void* handle = nullptr;
    // A failed init returns at once without uninit, since the maps are not allocated yet and the
    // engine did not start.
    const int init = fn<DcInitFn>(r.init)(&handle, 1);
    if (init != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "%d err:%d", 73, init);
        return;
    }
    float* mapX = nullptr;
    float* mapY = nullptr;
    // The body runs as a lambda called on the spot, so each early return inside it ends only the
    // lambda and control still reaches the map frees and the uninit below. The map pointers are
    // declared outside for the same reason.
    [&] {
        DIZ_LOGI(ALGO_MASKREFINE, "stereoCaliData caliDataLen:%d,distortion DataLen:%d", r.calib.stereoLength,
                 r.calib.distortionLength);
        WideCalibResult cal{};
        if (fn<DcCalibFn>(r.getWideSingleCalibrationData)(&r.calib, &cal) != 0) {
            DIZ_LOGE(ALGO_MASKREFINE, "CaptureWDC algoGetWideSingleCalibrationData Failed!");
            return;
        }
        DIZ_LOGI(ALGO_MASKREFINE, "Print distortion param:");
        DIZ_LOGI(ALGO_MASKREFINE, "Calibration distance: %d, image dimension: WxH (%d x %d)", cal.distance,
                 cal.imageWidth, cal.imageHeight);
        DIZ_LOGI(ALGO_MASKREFINE, "Intrinsic params:");
        DIZ_LOGI(ALGO_MASKREFINE, "\tCenter: (u, v) = (%.3f, %.3f), (fx, fy) = (%.3f, %.3f)", cal.centreU, cal.centreV,
                 cal.fx, cal.fy);
        DIZ_LOGI(ALGO_MASKREFINE, "\tRadial distortion params: (k1, k2, k3, k4) = (%.3f, %.3f, %.3f, %.3f)", cal.k1,
                 cal.k2, cal.k3, cal.k4);
        DIZ_LOGI(ALGO_MASKREFINE, "\tTangential distortion params: (p1, p2) = (%.3f, %.3f)", cal.p1, cal.p2);
        const int cw = cal.imageWidth, ch = cal.imageHeight;
        // The product is formed in size_t so a large calibration image cannot overflow int, and a
        // zero or negative dimension gives 0 entries. The arrays are sized for the full image
        // although the maps are requested at half size: 4000x3000 allocates 12,000,000 floats per
        // axis, while the 2000x1500 grid covers 3,000,000.
        const size_t entries = cw > 0 && ch > 0 ? size_t(cw) * size_t(ch) : 0;
        mapX =
            static_cast<float*>(DIZMemTrace::Native::calloc(entries, sizeof(float), dizBaseName(__FILE__), __LINE__));
        mapY =
            static_cast<float*>(DIZMemTrace::Native::calloc(entries, sizeof(float), dizBaseName(__FILE__), __LINE__));
        if (mapX == nullptr || mapY == nullptr) {
            DIZ_LOGE(ALGO_MASKREFINE, "DIZ_MEM_MALLOC Failed! disto_x:%p, disto_y:%p", static_cast<void*>(mapX),
                     static_cast<void*>(mapY));
            return;
        }
        // Half the height comes before half the width in this record, whereas the map info further
        // down sets width and height by name. Both must describe the same grid.
        DistortionMapXY maps{mapX, mapY, ch / 2, cw / 2};
        if (fn<DcMapsFn>(r.wideAngleDistortionProcessFast)(&r.calib, 0, 1, nullptr, &maps) != 0) {
            DIZ_LOGE(ALGO_MASKREFINE, "CaptureWDC WideAngleDistortionProcessFast Failed!");
            return;
        }
        DIZ_LOGI(ALGO_MASKREFINE, "DCShot Print outputPoints: disto_x      disto_y:\n");
        // The second bound keeps the log inside the arrays when the calibration image has fewer
        // than ten entries.
        for (size_t i = 0; i < 10 && i < entries; ++i)
            DIZ_LOGI(ALGO_MASKREFINE, "DCShot         \t[%d]: %.3f     %.3f\n", int(i), mapX[i], mapY[i]);
        int bytes = 0;
        fn<DcMapBytesFn>(r.getMapBytes)(&bytes, cw / 2, ch / 2);
        DIZ_LOGI(ALGO_MASKREFINE, "algoGetMapBytes done\n");
        // The engine receives the two map arrays by pointer. They stay allocated until the lambda
        // has ended, so they are still valid while process runs.
        DCMapSource info{};
        info.width = cw / 2;
        info.height = ch / 2;
        info.mapX = mapX;
        info.mapY = mapY;
        if (fn<DcMapInfoFn>(r.setMapInfo)(handle, &info) != 0) {
            DIZ_LOGE(ALGO_MASKREFINE, "CaptureWDC algoSetMap Failed!");
            return;
        }
        DIZ_LOGI(ALGO_MASKREFINE, "algoSetMap done\n");
        const DCRect crop = r.cropSize;
        DIZ_LOGI(ALGO_MASKREFINE, " crop region(%d, %d, %d, %d)", crop.left, crop.top, crop.right, crop.bottom);
        if (fn<DcCropFn>(r.setCropSize)(handle, crop) != 0) {
            DIZ_LOGE(ALGO_MASKREFINE, "CaptureWDC DC_APISET_CropSize Failed!");
            return;
        }
        DIZ_LOGI(ALGO_MASKREFINE, "DC_APISET_MapInfo done\n");
        // The scratch area serves as the second image plane, half the size of the gray one: stride
        // 1024 and height 768 give 393,216 bytes. The mask itself has a single plane, so the
        // library gets separate memory here instead of an address behind the mask. The 64-bit
        // product avoids overflow, and fewer than two samples take the same error path as a failed
        // allocation.
        const int64_t samples = int64_t(p.stride) * p.height;
        void* scratch =
            samples < 2 ? nullptr : DIZMemTrace::Native::malloc(size_t(samples / 2), dizBaseName(__FILE__), __LINE__);
        if (scratch == nullptr) {
            DIZ_LOGE(ALGO_MASKREFINE, "DIZ_MEM_MALLOC %d Failed!", int(samples / 2));
            return;
        }
        WDCImage image{};
        // The width is rounded up to a multiple of 4 and then capped at the stride, so a row never
        // runs into the next one: 1022 becomes 1024, or stays 1022 when the stride is 1022. The
        // height is rounded down, so 766 becomes 764 and the last two rows are not part of the
        // image given to the library.
        image.width = (p.width + 3) / 4 * 4;
        if (image.width > p.stride) image.width = p.stride;
        image.height = p.height / 4 * 4;
        image.planes[0] = buffer;
        image.planes[1] = scratch;
        image.strides[0] = image.strides[1] = p.stride;
        image.format = kGrayFormat;
        DIZ_LOGI(ALGO_MASKREFINE, "pDPparam wxh:%dx%d,srcImg wxh:%dx%d,stride:%d,inHeight:%d\n", p.width, p.height,
                 image.width, image.height, p.stride, p.height);
        if (p.dumpSettings != 0)
            DistortionMask("rectifyIn", buffer, p.stride, image.height, image.width, image.height * p.stride);
        int32_t sensor[2] = {};
        // The two sensor dimensions are copied out bytewise, which needs no alignment of the
        // source. They are passed on before process, and just when the library has the setter and
        // both values are nonzero; otherwise the engine keeps what it had.
        std::memcpy(sensor, r.zoomParam + 8, sizeof(sensor));
        if (r.setSensorSize != nullptr && sensor[0] != 0 && sensor[1] != 0) {
            DIZ_LOGI(ALGO_MASKREFINE, "set rectify sensorSize");
            fn<DcSensorFn>(r.setSensorSize)(handle, sensor[0], sensor[1]);
        }
        struct {
            DCRect rect;
            int32_t zero;
        } cropRecord{crop, 0};
        // The same image record is input and output, so the result replaces the mask in the
        // caller's buffer. The crop goes in a second time here, followed by a zero word, after
        // setCropSize has already received it.
        if (fn<DcProcessFn>(r.process)(handle, &image, &image, &cropRecord) != 0) {
            DIZ_LOGE(ALGO_MASKREFINE, "CaptureWDC algoProcess Failed!");
        } else {
            DIZ_LOGI(ALGO_MASKREFINE, "algoProcess done\n");
            if (p.dumpSettings != 0)
                DistortionMask("rectifyOut", buffer, p.stride, image.height, image.width, image.height * p.stride);
        }
        // Both outcomes of process reach this free. A return added between the allocation and this
        // line would leak the scratch plane.
        DIZMemTrace::Native::free(scratch, dizBaseName(__FILE__), __LINE__);
    }();
    DIZMemTrace::Native::free(mapX, dizBaseName(__FILE__), __LINE__);
    DIZMemTrace::Native::free(mapY, dizBaseName(__FILE__), __LINE__);
    const int un = fn<DcUninitFn>(r.uninit)(&handle);
    if (un != 0)
        DIZ_LOGE(ALGO_MASKREFINE, "%d algoUninit err:%d", __LINE__, un);
    else
        DIZ_LOGI(ALGO_MASKREFINE, "algoUninit done\n");
}

// The image record both face warps take: one gray plane over the buffer.
Image grayImage(uint8_t* buffer, const MaskDistortionParams& p) {
    Image img{};
    img.imageWidth = p.width;
    img.imageHeight = p.height;
    img.numPlane = 1;
    img.format = IMAGE_FORMAT_TYPE_GRAY;
    img.planes[0].stride = p.stride;
    img.planes[0].scanline = p.height;
    img.planes[0].data = buffer;
    // The image declares one plane, so plane 1 gets just its stride here. The two callers complete
    // it differently: FDCHDRWrap adds a scanline and FDMorphWrap a data pointer.
    img.planes[1].stride = p.stride;
    return img;
}

void FDCHDRWrap(uint8_t* buffer, const MaskDistortionParams& p) {
    FaceRectifyData& f = *p.faceRectifyData;
    DIZ_LOGI(ALGO_MASKREFINE, "FDCHDRWrapPtr:%p,dlPtr:%p", static_cast<void*>(&f), f.handle);
    DIZ_LOGI(ALGO_MASKREFINE, "E, isFDCFusionProc:%d \n", p.fdcFusionProc ? 1 : 0);
    // The face grid is needed in both modes. The crop sensor data is needed only outside fusion
    // mode, where it is read for the log and handed to the library, so a null there has to be
    // stopped here.
    if (p.faceGrid == nullptr || (!p.fdcFusionProc && p.fdcCropSensor == nullptr)) {
        DIZ_LOGE(ALGO_MASKREFINE, "error distortionMesh:%p fdcCropSensorData:%p \n", p.faceGrid, p.fdcCropSensor);
        return;
    }
    DIZ_LOGI(ALGO_MASKREFINE, "imagewidth:%d,imageheight:%d,stride:%d,scanline:%d,dizImageFormat:%d\n", p.width,
             p.height, p.stride, p.height, 1);
    // The table starts zeroed, so an entry the library leaves out stays null and is caught by the
    // check below. A missing getAlgoAPI symbol is turned into -1 and ends on the same error path.
    // No handle exists yet, so nothing has to be released.
    AlgoApiTableV2 api{};
    const int got = f.getAlgoAPI != nullptr ? fn<GetAlgoApiV2Func>(f.getAlgoAPI)(&api) : -1;
    if (got != 0 || api.algoInitHandle == nullptr || api.processImage == nullptr || api.releaseHandle == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "faceRectifyApiFunc error ret:%d\n", got);
        return;
    }
    Image img = grayImage(buffer, p);
    img.imageBufferSize = p.height * p.stride;
    img.orientation = p.rotation;
    img.planes[1].scanline = p.height / 2;
    // The copy is taken after size, orientation and scanline are set, because a field changed on
    // img later would not reach out. Both records point at the same buffer, so the warp works in
    // place.
    Image out = img;
    DIZ_LOGI(ALGO_MASKREFINE,
             "srcImg.imageWidth:%d,imageHeight:%d,orientation:%d format:%d,imageBufferSize:%d,fdcPicturewxh:%dx%d \n",
             img.imageWidth, img.imageHeight, img.orientation, img.format, img.imageBufferSize, p.fdcPictureWidth,
             p.fdcPictureHeight);
    if (p.dumpSettings != 0) DistortionMask("FDCHDRWrapIn", buffer, p.stride, p.height, p.width, p.height * p.stride);
    // The parameter record keeps the address of this value instead of the value, so it has static
    // storage and remains valid wherever the record is copied.
    static const int32_t kOne = 1;
    const maskwarp::NamedParam hdrWarp{"HDRWARP", &kOne, 1, 0};
    maskwarp::FdcInit init;
    init.configPath = kFdcConfigPath;
    init.named = &hdrWarp;
    init.namedCount = 1;
    void* handle = nullptr;
    const int ini = api.algoInitHandle(&handle, &init);
    if (ini != 0) {
        DIZ_LOGE(ALGO_MASKREFINE, "algoInitHandle ret:%d\n", ini);
        return;
    }
    maskwarp::FdcProcess proc;
    proc.mode = p.fdcMode;
    proc.faceCount = p.faceCount;
    DIZ_LOGI(ALGO_MASKREFINE, "faceCnt:%d nMode:%d \n", proc.faceCount, proc.mode);
    // Slot 0 repeats the parameter already given at init. Fusion mode then fills slot 7, the other
    // mode slots 1 and 2, and the remaining slots keep their defaults.
    proc.entries[0] = hdrWarp;
    // The flag decides how the same faceGrid pointer is read: as a difference buffer of
    // kFdcDiffBytes or as a mesh of kFdcMeshBytes. The caller must supply a block of the matching
    // size. In fusion mode capture mode 2 gives procType 5 and other modes give 4; without fusion
    // it is 2.
    if (p.fdcFusionProc) {
        proc.entries[7] = {"fdc_diff_buffer", p.faceGrid, maskwarp::kFdcDiffBytes, 0};
        proc.procType = p.captureMode == 2 ? 5 : 4;
    } else {
        proc.entries[1] = {"setFDCResultMesh", p.faceGrid, maskwarp::kFdcMeshBytes, 0};
        proc.entries[2] = {"setFDCropSensor", p.fdcCropSensor, maskwarp::kFdcCropSensorBytes, 0};
        int32_t s[4] = {};
        std::memcpy(s, p.fdcCropSensor, sizeof(s));
        DIZ_LOGI(ALGO_MASKREFINE, "fdcCropSensorData:%d,%d,%d,%d\n", s[0], s[1], s[2], s[3]);
        proc.procType = 2;
    }
    DIZ_LOGI(ALGO_MASKREFINE, "algoProcess, procType:%d \n", proc.procType);
    InputImage in{&img, 1, 0};
    const int ret = api.processImage(handle, &in, &out, &proc, nullptr);
    // A failed warp is just logged, so the handle is still released below.
    if (ret != 0) DIZ_LOGE(ALGO_MASKREFINE, "handleapi->processImage error ret:%d\n", ret);
    if (p.dumpSettings != 0) DistortionMask("FDCHDRWrapOut", buffer, p.stride, p.height, p.width, p.height * p.stride);
    const int rel = api.releaseHandle(handle, nullptr);
    DIZ_LOGI(ALGO_MASKREFINE, "releaseHandle done ret:%d \n", rel);
}

// Expects imageWarpGetAlgoAPI to be non-null, which FDcorrect checks before calling. Input and
// output are one image record, so the morph also overwrites the mask in place.
void FDMorphWrap(uint8_t* buffer, const MaskDistortionParams& p) {
    DIZ_LOGI(ALGO_MASKREFINE, "E \n");
    if (p.morphGrid == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "X no morphMesh \n");
        return;
    }
    AlgoApiTableV2 api{};
    fn<GetAlgoApiV2Func>(p.imageWarpGetAlgoAPI)(&api);
    if (api.algoInitHandle == nullptr || api.processImage == nullptr || api.releaseHandle == nullptr) {
        // A table the library did not fill cannot be called.
        DIZ_LOGE(ALGO_MASKREFINE, "X morph-warp table not filled \n");
        return;
    }
    maskwarp::MorphInit init;
    init.width = p.width;
    init.height = p.height;
    init.stride = p.stride;
    init.scanline = p.height;
    init.gridRows = 16;
    // The column count is derived from the caller's grid count: 20 gives (20 + 2) * 3 = 66. The
    // log line below prints this derived number under the label gridCount.
    init.gridCols = (p.gridCount + 2) * 3;
    DIZ_LOGD(ALGO_MASKREFINE, "FDMorphWrap initParams.gridCount:%d ", init.gridCols);
    void* handle = nullptr;
    api.algoInitHandle(&handle, &init);
    Image img = grayImage(buffer, p);
    img.planes[1].data = buffer + size_t(p.width > 0 ? p.width : 0) * size_t(p.height > 0 ? p.height : 0);
    maskwarp::MorphProcess proc{p.morphGrid, p.faceNum, 0};
    float first[2] = {};
    std::memcpy(first, p.morphGrid, sizeof(first));
    DIZ_LOGI(ALGO_MASKREFINE, "mesh:%p mesh[0] = %3f/%3f  faceNum:%d \n", p.morphGrid, first[0], first[1],
             p.faceNum);
    InputImage in{&img, 1, 0};
    api.processImage(handle, &in, &img, &proc, nullptr);
    // These two entries are not among the three required above, so each is tested before use. They
    // run after the image is processed and before the handle is released.
    if (api.setInitParameters != nullptr) api.setInitParameters(handle, nullptr);
    if (api.getParameters != nullptr) api.getParameters(handle, nullptr);
    uint8_t record[64] = {};
    api.releaseHandle(handle, record);
    DIZ_LOGI(ALGO_MASKREFINE, "X \n");
}

// The steps run in a fixed order on one buffer, so each warp takes the result of the one before
// it. They return nothing, and a step that fails does not stop the next. Without the morph entry
// point the function leaves early, but the first two steps have already been applied. The result
// is 0 on every path, so callers cannot tell from it whether a warp took place.
int FDcorrect(uint8_t* buffer, const MaskDistortionParams& p) {
    DIZTraceScope trace("FDcorrect");
    DIZ_LOGI(ALGO_MASKREFINE, "E \n");
    if (p.rectifyData != nullptr) OpticalRectify(buffer, p);
    if (p.faceRectifyData != nullptr) FDCHDRWrap(buffer, p);
    if (p.imageWarpGetAlgoAPI == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "X no getAlgoAPI \n");
        return 0;
    }
    FDMorphWrap(buffer, p);
    DIZ_LOGI(ALGO_MASKREFINE, "X \n");
    return 0;
}

}  // namespace

// A null argument also returns 0 and leaves the mask untouched. The untyped params pointer must
// refer to a MaskDistortionParams, since the cast cannot check it.
int distortionHybridRestore(void* buffer, void* params) {
    if (buffer == nullptr || params == nullptr) return 0;
    return FDcorrect(static_cast<uint8_t*>(buffer), *static_cast<const MaskDistortionParams*>(params));
}

}  // namespace android
