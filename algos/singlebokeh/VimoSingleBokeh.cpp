#include "singlebokeh/VimoSingleBokeh.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "mpbase.h"
#include "singleblur/CaptureFaces.h"

namespace android {

DIZSingleBokehLib* gDIZSingleBokehLib = nullptr;

namespace {

constexpr const char* kRearLibrary = "/odm/lib64/libarcsoft_singlecambokeh_capture.so";
constexpr const char* kLibrary = "/odm/lib64/libarcsoft_scbokeh_image.so";
constexpr const char* kDumpDir = "/sdcard/Android/data/com.tavro.camera/files/spdebug/singlebokehdump/";
constexpr const char* kRearKey = "com.tavro.diz.params.singlebokeh.rear";
constexpr const char* kKey = "com.tavro.diz.params.singlebokeh";
constexpr int kOpenMode = 0x1001;
constexpr uint64_t kLockUsage = 51;
constexpr size_t kNameBytes = 128;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

template <typename Fn>
bool bind(void* lib, Fn& fn, const char* name, const char* failLine) {
    fn = reinterpret_cast<Fn>(dizfs::dlsym(lib, name));
    if (fn != nullptr) return true;
    DIZ_LOGE(ALGO_SINGLEBOKEH, "%s%s", failLine, loaderError());
    return false;
}

void freeContext() {
    DIZMemTrace::Native::free(gDIZSingleBokehLib, dizBaseName(__FILE__), __LINE__);
    gDIZSingleBokehLib = nullptr;
}

// Scale and offset of the blur level: (scale, offset), the defaults when the key chosen by
// the camera holds anything but two values.
void blurScale(int cameraId, int32_t* scale, int32_t* offset) {
    size_t count = 0;
    const int32_t* values = nullptr;
    if (cameraId == 0) values = stepinput::jsonInts(kRearKey, &count);
    if (values == nullptr) values = stepinput::jsonInts(kKey, &count);
    if (values != nullptr && count == 2) {
        *scale = values[0];
        *offset = values[1];
        return;
    }
    DIZ_LOGE(ALGO_SINGLEBOKEH, "singlebokeh json para get failed !!!");
    *scale = 100;
    *offset = 0;
}

bool dumpsOn() {
    return g_PropEnableFlag && stepinput::propertyInt("persist.camera.singlebokeh.dump", 0) != 0;
}

void writeFaceText(const char* stamp, int count, const int32_t (*rects)[4], int code) {
    char path[kNameBytes];
    std::snprintf(path, sizeof(path), "%sIMG%s_face_params.txt", kDumpDir, stamp);
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) return;
    for (int i = 0; i < count; ++i) {
        char line[kNameBytes];
        const int n = std::snprintf(line, sizeof(line), "face[%d]:faceAngles:%d_top:%d_bottom:%d_left:%d_right:%d\n", i,
                                    code, rects[i][1], rects[i][3], rects[i][0], rects[i][2]);
        std::fwrite(line, 1, size_t(n < int(sizeof(line)) ? n : int(sizeof(line)) - 1), f);
    }
    std::fclose(f);
}

void fillImage(__tag_ASVL_OFFSCREEN& image, uint32_t format, const DizBufferPlanes& planes, uint8_t* y, uint8_t* uv) {
    std::memset(&image, 0, sizeof(image));
    image.u32PixelArrayFormat = format;
    image.i32Width = int32_t(planes.width);
    image.i32Height = int32_t(planes.height);
    image.ppu8Plane[0] = y;
    image.ppu8Plane[1] = uv;
    image.pi32Pitch[0] = image.pi32Pitch[1] = int32_t(planes.planes[0].rowStride);
}

void logImage(const char* what, const __tag_ASVL_OFFSCREEN& image) {
    DIZ_LOGI(ALGO_SINGLEBOKEH, "%s: format 0x%x %dx%d planes %p %p pitch %d %d", what, image.u32PixelArrayFormat,
             image.i32Width, image.i32Height, static_cast<void*>(image.ppu8Plane[0]),
             static_cast<void*>(image.ppu8Plane[1]), image.pi32Pitch[0], image.pi32Pitch[1]);
}

}  // namespace

namespace singlebokeh {

int32_t& timeEstimate() {
    static int32_t estimate = 750;
    return estimate;
}

int64_t& lastRunMs() {
    static int64_t last = 750;
    return last;
}

int32_t blurLevel(int32_t b, int32_t scale, int32_t offset) {
    float v = float(scale) * float(b);
    v = v - 1.0f;
    v = v / 100.0f;
    v = v + float(offset);
    v = v + 1.0f;
    const int32_t level = captureface::saturatingInt(v);
    return level >= 1 && level <= 100 ? level : b;
}

}  // namespace singlebokeh

uint32_t getSingleBokenFormat(DizImageFormat format) {
    uint32_t out = ASVL_PAF_NV21;
    if (format == DizImageFormat(DIZ_FMT_YCBCR_420_888))
        out = ASVL_PAF_NV12;
    else if (format != DizImageFormat(DIZ_FMT_NV21))
        DIZ_LOGE(ALGO_SINGLEBOKEH, "unknown format:%d, set to default nv21", int(format));
    DIZ_LOGI(ALGO_SINGLEBOKEH, "inFormat:%d outFormat:%d", int(format), int(out));
    return out;
}

int getFaceAngle(int degrees) {
    static constexpr int kCodes[4] = {1, 2, 4, 3};
    return kCodes[captureface::rollQuadrant(degrees)];
}

int singleBokehDump(const char* data, int width, int height, char* name) {
    char path[kNameBytes];
    std::snprintf(path, sizeof(path), "%s%s_%dx%d.yuv", kDumpDir, name, width, height);
    const int fd = dizfs::open(path, O_RDWR | O_CREAT, 0777);
    if (fd < 0) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "failed to write dump, length:%d ", 0);
        return 0;
    }
    const int bytes = int((int64_t(width) * height * 3) / 2);
    const ssize_t written = bytes > 0 ? ::write(fd, data, size_t(bytes)) : 0;
    DIZ_LOGI(ALGO_SINGLEBOKEH, "write dump buf:%s,length:%d ", path, int(written));
    ::close(fd);
    return written > 0 ? int(written) : 0;
}

int singleBokehLoadLib(int cameraId) {
    if (gDIZSingleBokehLib == nullptr) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "gDIZSingleBokehLib is null!");
        return -1;
    }
    void* lib = cameraId == 0 ? dizfs::dlopen(kRearLibrary, kOpenMode) : nullptr;
    if (lib == nullptr) lib = dizfs::dlopen(kLibrary, kOpenMode);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "dlopen failed, %s", loaderError());
        return -1;
    }
    DIZSingleBokehLib& c = *gDIZSingleBokehLib;
    if (!bind(lib, c.ARC_SCBHI_GetVersion, "ARC_SCBHI_GetVersion", "load ARC_SCBHI_GetVersion failed, ") ||
        !bind(lib, c.ARC_SCBHI_Init, "ARC_SCBHI_Init", "load ARC_SCBHI_Init failed, ") ||
        !bind(lib, c.ARC_SCBHI_Uninit, "ARC_SCBHI_Uninit", "load ARC_SCBHI_Uninit failed, ") ||
        !bind(lib, c.ARC_SCBHI_Process, "ARC_SCBHI_Process", "load ARC_SCBHI_Process failed, ")) {
        dizfs::dlclose(lib);
        return -1;
    }
    c.libHandle = lib;
    return 0;
}

int singleBokehRegister(AlgoProcessData* data) {
    AutoMemCalculator meter("singleBokeh");
    DIZTraceScope trace("singleBokehRegister");
    if (gDIZSingleBokehLib != nullptr) {
        DIZ_LOGI(ALGO_SINGLEBOKEH, "singleBokehRegister X, gHandle: %p", gDIZSingleBokehLib->engine);
        return 0;
    }
    gDIZSingleBokehLib = static_cast<DIZSingleBokehLib*>(
        DIZMemTrace::Native::malloc(sizeof(DIZSingleBokehLib), dizBaseName(__FILE__), __LINE__));
    if (gDIZSingleBokehLib == nullptr) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "gDIZSingleBokehLib malloc fail!");
        return -1;
    }
    std::memset(gDIZSingleBokehLib, 0, sizeof(DIZSingleBokehLib));
    if (singleBokehLoadLib(data != nullptr ? data->cameraId : 0) == -1) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "singleBokehLoadLib fail!");
        freeContext();
        return -1;
    }
    DIZSingleBokehLib& c = *gDIZSingleBokehLib;
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_SINGLEBOKEH.id)) {
        const void* version = c.ARC_SCBHI_GetVersion();
        const char* text = nullptr;
        if (version != nullptr) std::memcpy(&text, static_cast<const uint8_t*>(version) + 32, sizeof(text));
        DIZ_LOGI(ALGO_SINGLEBOKEH, "GetVersion Version=%s", text != nullptr ? text : "");
    }
    if (c.ARC_SCBHI_Init(&c.engine, 1, 4) == -1) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "singleBokehRegister init fail!");
        dizfs::dlclose(c.libHandle);
        freeContext();
        return -1;
    }
    DIZ_LOGI(ALGO_SINGLEBOKEH, "singleBokehRegister X, gHandle: %p", c.engine);
    return 0;
}

int singleBokehUnregister(AlgoProcessData* data) {
    DIZTraceScope trace("singleBokehUnregister");
    if (gDIZSingleBokehLib != nullptr) {
        gDIZSingleBokehLib->ARC_SCBHI_Uninit(&gDIZSingleBokehLib->engine);
        if (gDIZSingleBokehLib->libHandle != nullptr) dizfs::dlclose(gDIZSingleBokehLib->libHandle);
        freeContext();
    }
    DIZ_LOGI(ALGO_SINGLEBOKEH, "singleBokehUnregister end! param:%p", static_cast<void*>(data));
    return 0;
}

int singleBokehGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    int32_t& estimate = singlebokeh::timeEstimate();
    estimate = int32_t((int64_t(estimate) + int32_t(uint32_t(uint64_t(singlebokeh::lastRunMs())))) / 2);
    info->processTimeEstimate = estimate;
    info->runTimeMemSize = 100;
    return 0;
}

int singleBokehProcess(AlgoProcessData* data) {
    DIZTraceScope trace("singleBokehProcess");
    if (data == nullptr) return -1;
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "metaAddr is NULL");
        return -1;
    }
    // Unregistered (register failed or never ran): nothing bound to call.
    if (gDIZSingleBokehLib == nullptr || gDIZSingleBokehLib->libHandle == nullptr) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "singleBokeh not registered, no need to do singlebokeh");
        return -1;
    }
    PlatformFaceROIInfo record{};
    size_t count = 0;
    // The first 12072 bytes of the entry, whatever its count; a shorter entry holds no whole record.
    if (captureface::readFaceEntry(data, meta, &record, &count, captureface::FaceSize::AtLeast) !=
        captureface::FaceEntry::Present) {
        record = PlatformFaceROIInfo{};
        DIZ_LOGE(ALGO_SINGLEBOKEH, "com.tavro.PlatformFaceROIInfoDIZ is null");
    }
    const uint32_t faces = record.faceNum;
    if (faces < 1 || faces > uint32_t(singlebokeh::kMaxFaces)) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "face_num is %d, no need to do singlebokeh", int(faces));
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer != nullptr) camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, attrs());
    if (planes.format != DIZ_FMT_NV21 && planes.format != DIZ_FMT_YCBCR_420_888) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "format:%d not support", int(planes.format));
        if (buffer != nullptr) camDizBufferUnlock(buffer, 0, attrs());
        return -1;
    }
    const int64_t start = getPresentTime();
    int32_t rects[singlebokeh::kMaxFaces][4] = {};
    int32_t orientations[singlebokeh::kMaxFaces] = {};
    const int code = getFaceAngle(captureface::saturatingInt(record.roll[0]));
    DIZ_LOGI(ALGO_SINGLEBOKEH, "faceAngle:%d", code);
    for (uint32_t i = 0; i < faces; ++i) {
        const captureface::ScaledFace f = captureface::scaleFace(record, i, planes.width, planes.height);
        rects[i][0] = f.left;
        rects[i][1] = f.top;
        rects[i][2] = int32_t(uint32_t(f.left) + uint32_t(f.width));
        rects[i][3] = int32_t(uint32_t(f.top) + uint32_t(f.height));
        orientations[i] = code;
    }
    int32_t scale = 100, offset = 0;
    blurScale(data->cameraId, &scale, &offset);
    int32_t level = singlebokeh::blurLevel(glue::param<int>(data, "blur_value", 0), scale, offset);
    DIZ_LOGI(ALGO_SINGLEBOKEH, "blurValue:%d", level);
    SingleBokehFaceParam faceParam{};
    faceParam.reserved0 = faceParam.reserved4 = -1;
    faceParam.orientation = code;
    faceParam.rects = rects;
    faceParam.orientations = orientations;
    faceParam.faceCount = int32_t(faces);
    const uint32_t format = getSingleBokenFormat(DizImageFormat(planes.format));
    const uint32_t stride = planes.planes[0].rowStride, scan = planes.planes[0].scanline;
    const uint32_t bytes = stride * scan * 3 / 2;
    __tag_ASVL_OFFSCREEN in, out;
    fillImage(in, format, planes, static_cast<uint8_t*>(planes.planes[0].data),
              static_cast<uint8_t*>(planes.planes[1].data));
    auto* block = static_cast<uint8_t*>(MMemAlloc(nullptr, long(bytes)));
    if (block == nullptr) {
        DIZ_LOGE(ALGO_SINGLEBOKEH, "output block of %u bytes not allocated, frame kept", bytes);
        camDizBufferUnlock(buffer, 0, attrs());
        return -1;
    }
    fillImage(out, format, planes, block, block + size_t(stride) * scan);
    logImage("input", in);
    logImage("output", out);
    const int status =
        gDIZSingleBokehLib->ARC_SCBHI_Process(gDIZSingleBokehLib->engine, &in, &faceParam, &level, &out);
    if (dumpsOn()) {
        const std::string stamp = stepinput::dumpStamp(true);
        char name[kNameBytes];
        std::snprintf(name, sizeof(name), "IMG%s_SrcImg_in", stamp.c_str());
        singleBokehDump(static_cast<const char*>(planes.planes[0].data), int(stride), int(scan), name);
        std::snprintf(name, sizeof(name), "IMG%s_DstImg_out", stamp.c_str());
        singleBokehDump(reinterpret_cast<const char*>(block), int(stride), int(scan), name);
        writeFaceText(stamp.c_str(), int(faces), rects, code);
    }
    if (status == 0)
        MMemCpy(planes.planes[0].data, block, long(bytes));
    else
        DIZ_LOGE(ALGO_SINGLEBOKEH, "singleBokehProcess process fail %ld", long(status));
    MMemFree(nullptr, block);
    camDizBufferUnlock(buffer, 0, attrs());
    singlebokeh::lastRunMs() = getPresentTime() - start;
    DIZ_LOGI(ALGO_SINGLEBOKEH, "singleBokehProcess X, cost time %lld ms",
             static_cast<long long>(singlebokeh::lastRunMs()));
    return 0;
}

}  // namespace android
