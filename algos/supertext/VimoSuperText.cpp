// Document capture: the document library's binding, the model, the wrapper entries and the
// document pipeline of afterProcess with its pass-through copy.
#include "supertext/VimoSuperText.h"

#include <dlfcn.h>
#include <time.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZFrameCopy.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"

namespace android {

SuperTextWrapperLib pWrapper = {};

namespace {

constexpr const char* kLib = "/odm/lib64/libSuperTextWrapper.so";
constexpr const char* kModel = "/odm/etc/camera/model/DocDetectV15.xbin";
constexpr const char* kVerticesKey = "super_text_vertices";
constexpr const char* kColorFastKey = "com.tavro.supertext.colorfast.intensity";
constexpr const char* kDumpProp = "persist.camera.superText.dump";
constexpr uint64_t kLockUsage = 3;
constexpr uint64_t kNv21LockUsage = 48;
constexpr uint64_t kAllocUsage = 0x20003;
constexpr int kEnhanceType = 10;
constexpr int kOrderBgr = IMG_CH_ORDER_BGR;
constexpr int kNotFound = 8;

int64_t nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

template <typename F>
bool bindEntry(void* lib, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dizfs::dlsym(lib, name));
    if (slot == nullptr) DIZ_LOGE(ALGO_SUPER_TEXT, "%s: failed", name);
    return slot != nullptr;
}

void* allocate(uint32_t w, uint32_t h, uint32_t format) {
    void* b = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(w, h, format, &b, kAllocUsage, dizBaseName(__FILE__), __LINE__) != 0)
        return nullptr;
    return b;
}

void release(void* buffer) { DIZMemTrace::HardwareBuff::release(buffer, dizBaseName(__FILE__), __LINE__); }

DIZBufferInfo& outputSlot(AlgoProcessData* data) { return data->dizInputBuff[data->frameNum]; }

// The working input: slot 0 locked as NV21. A P010 or NV12 frame is converted into a new NV21
// buffer that takes slot 0's place (the library reads NV21 only). 0, or -1 with nothing locked.
int lockWorkingInput(AlgoProcessData* data, DizBufferPlanes& planes) {
    void* in = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    if (camDizBufferDesc(in, desc) != 0 || camDizBufferLockPlanes(in, planes, kLockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "input buffer %p cannot be described or locked", in);
        return -1;
    }
    const bool p010 = desc.format == DIZ_FMT_P010 || desc.format == DIZ_FMT_P010_QC;
    if (!p010 && desc.format != DIZ_FMT_YCBCR_420_888) return 0;
    void* nv21 = allocate(planes.width, planes.height, DIZ_FMT_NV21);
    if (nv21 == nullptr) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "alloc buffer errof");
        camDizBufferUnlock(in, 0);
        return -1;
    }
    DizBufferPlanes out;
    if (camDizBufferLockPlanes(nv21, out, kNv21LockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "alloc buffer errof");
        release(nv21);
        camDizBufferUnlock(in, 0);
        return -1;
    }
    DIZ_LOGI(ALGO_SUPER_TEXT, "nv21 stride %d, scanline %d", int(out.planes[0].rowStride), int(out.planes[0].scanline));
    if (p010) {
        DIZFormatConverter::p010MSB2NV21(planes.planes[0].data, out.planes[0].data, int(planes.width),
                                         int(planes.height), int(planes.planes[0].rowStride),
                                         int(planes.planes[0].scanline), int(out.planes[0].rowStride),
                                         int(out.planes[0].scanline));
    } else {
        // NV12 chroma is U before V: copy luma, swap each chroma pair.
        DizBufferPlanes luma = planes;
        luma.planeCount = 1;
        copyBufferPlanes(luma, out);
        for (uint32_t y = 0; y < planes.height / 2; ++y) {
            const auto* s = static_cast<const uint8_t*>(planes.planes[1].data) + size_t(y) * planes.planes[1].rowStride;
            auto* d = static_cast<uint8_t*>(out.planes[1].data) + size_t(y) * out.planes[1].rowStride;
            for (uint32_t x = 0; x < planes.width; x += 2) {
                d[x] = s[x + 1];
                d[x + 1] = s[x];
            }
        }
    }
    camDizBufferUnlock(in, 0);
    release(in);
    data->dizInputBuff[0].imageBuffer = nv21;
    planes = std::move(out);
    return 0;
}

}  // namespace

namespace supertext {

bool verticesValid(const float* values, int count) {
    // Fewer than eight values are no preview: the missing corners would be taken as 0.
    if (count != 8) return false;
    for (int i = 0; i < count; ++i) {
        DIZ_LOGI(ALGO_SUPER_TEXT, "%f", double(values[i]));
        if (std::isnan(values[i]) || values[i] < -0.5f || values[i] > 1.5f) return false;
    }
    return true;
}

}  // namespace supertext

SuperTextAlgo* SuperTextAlgo::getInstance() {
    static SuperTextAlgo instance;
    return &instance;
}

int superTextWrapperLoadLib() {
    SuperTextWrapperLib& w = pWrapper;
    if (w.libHandle != nullptr) return 0;
    void* lib = dizfs::dlopen(kLib, RTLD_LAZY);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "dlopen failed %s", std::strerror(errno));
        return -1;
    }
    const bool bound = bindEntry(lib, "SuperTextWrapperInit", w.init) &&
                       bindEntry(lib, "SuperTextWrapperFind", w.find) &&
                       bindEntry(lib, "SuperTextWrapperQuadrilateral", w.quadrilateral) &&
                       bindEntry(lib, "SuperTextWrapperVertices", w.vertices) &&
                       bindEntry(lib, "SuperTextWrapperQuadrilateralPara", w.quadrilateralPara) &&
                       bindEntry(lib, "SuperTextWrapperRectifyQuad", w.rectifyQuad) &&
                       bindEntry(lib, "SuperTextWrapperCreateAndEnhance", w.createAndEnhance) &&
                       bindEntry(lib, "SuperTextWrapperBGR2YUV420SP", w.bgr2yuv) &&
                       bindEntry(lib, "SuperTextWrapperYUV420SP2BGR", w.yuv2bgr);
    if (!bound) {
        dizfs::dlclose(lib);
        w = {};
        return -1;
    }
    bindEntry(lib, "SuperTextWrapperSetParams", w.setParams);
    bindEntry(lib, "SuperTextWrapperGetParams", w.getParams);
    w.libHandle = lib;
    DIZ_LOGI(ALGO_SUPER_TEXT, "dlsys OK");
    return 0;
}

void superTextWrapperunLoadLib() {
    if (pWrapper.libHandle != nullptr) dizfs::dlclose(pWrapper.libHandle);
    pWrapper = {};
    DIZ_LOGI(ALGO_SUPER_TEXT, "close SuperTextWrapper");
}

int SuperTextAlgo::init(AlgoProcessData*) {
    DIZTraceScope trace("superTextRegister");
    DIZ_LOGI(ALGO_SUPER_TEXT, "suepr text init start");
    AutoMemCalculator meter("superText");
    if (superTextWrapperLoadLib() != 0) {
        DIZ_LOGE(ALGO_SUPER_TEXT, " superTextWrapper load fail!");
        return -1;
    }
    return 0;
}

int SuperTextAlgo::unInit(AlgoProcessData*) {
    modelLoaded = false;
    return 0;
}

int SuperTextAlgo::process(AlgoProcessData*) {
    DIZ_LOGI(ALGO_SUPER_TEXT, "process, start");
    return 0;
}

int SuperTextAlgo::loadModel() {
    DIZ_LOGI(ALGO_SUPER_TEXT, "model path: %s", kModel);
    std::ifstream file(dizfs::devicePath(kModel), std::ios::binary | std::ios::ate);
    if (!file) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "open model fail!");
        return -1;
    }
    const std::streamoff size = file.tellg();
    file.seekg(0);
    // A path that opens but is no file (a folder) reports a size no buffer can hold: a failed read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(dizfs::devicePath(kModel), error)) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "read model fail!");
        return -1;
    }
    std::vector<unsigned char> bytes(size > 0 ? size_t(size) : 0);
    if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "read model fail!");
        return -1;
    }
    const int ret = pWrapper.init(bytes.data(), int(bytes.size()), 1);
    DIZ_LOGI(ALGO_SUPER_TEXT, "initRet: %d: ", ret);
    // Only a model the library took counts as loaded; a refused one is offered again.
    modelLoaded = ret == 0;
    return 0;
}

int superTextRegister(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SUPER_TEXT, "supertextRegister start!");
    return SuperTextAlgo::getInstance()->init(data);
}

int superTextUnregister(AlgoProcessData* data) {
    DIZTraceScope trace("superTextUnregister");
    DIZ_LOGI(ALGO_SUPER_TEXT, "supertextUnregister X");
    return SuperTextAlgo::getInstance()->unInit(data);
}

int superTextProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SUPER_TEXT, "E");
    SuperTextAlgo::getInstance()->process(data);
    return 0;
}

int superTextCancel(AlgoProcessData*) { return 0; }

int superTextGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    info->processTimeEstimate = 240;
    info->runTimeMemSize = 50;
    return 0;
}

std::vector<ptsPoint> convert(float* values, int n) {
    std::vector<ptsPoint> points;
    for (int i = 0; i + 1 < n; i += 2) points.push_back({values[i], values[i + 1]});
    return points;
}

std::vector<ptsPoint> arr2vec(ptsArr* list) {
    std::vector<ptsPoint> points;
    if (list == nullptr || list->pts == nullptr) return points;
    points.assign(list->pts, list->pts + (list->count > 0 ? list->count : 0));
    return points;
}

void freeQuad(xsdk::Quadrilateral* quad) { delete quad; }

void dumpBGR(SuperTextImage image, const char* tag) {
    if (image.empty()) return;
    char time[128];
    getFormatTime(time, sizeof(time));
    const std::string folder = DIZDump::getDumpPath() + "superText/";
    createDumpDirectory(folder);
    char name[256];
    std::snprintf(name, sizeof(name), "%ssuperText/IMG%s_%s_%d_%d.bgr", DIZDump::getDumpPath().c_str(), time, tag,
                  image.cols(), image.rows());
    DIZDump::dumpImage(name, image.data(), size_t(image.rows()) * image.cols() * image.channels());
}

int copyImageBuffer(AlgoProcessData* data, DizBufferPlanes* source) {
    DIZBufferInfo& out = outputSlot(data);
    out.role = data->dizInputBuff[0].role;
    out.frameId = data->dizInputBuff[0].frameId;
    DizBufferPlanes dst;
    bool kept = false;
    if (out.imageBuffer != nullptr) {
        kept = camDizBufferLockPlanes(out.imageBuffer, dst, kLockUsage, -1) == 0 && dst.width == source->width &&
               dst.height == source->height;
        if (!kept) {
            camDizBufferUnlock(out.imageBuffer, 0);
            release(out.imageBuffer);
            out.imageBuffer = nullptr;
        }
    }
    if (!kept) {
        DizBufferDesc desc;
        camDizBufferDesc(data->dizInputBuff[0].imageBuffer, desc);
        out.imageBuffer = allocate(source->width, source->height, desc.format);
        if (out.imageBuffer == nullptr || camDizBufferLockPlanes(out.imageBuffer, dst, kLockUsage, -1) != 0) {
            DIZ_LOGE(ALGO_SUPER_TEXT, "allocjpegION out of memory ");
            if (out.imageBuffer != nullptr) release(out.imageBuffer);
            out.imageBuffer = nullptr;
            camDizBufferUnlock(data->dizInputBuff[0].imageBuffer, 0);
            return -1;
        }
    }
    copyBufferPlanes(*source, dst);
    camDizBufferUnlock(data->dizInputBuff[0].imageBuffer, 0);
    camDizBufferUnlock(out.imageBuffer, 0);
    return 0;
}

}  // namespace android

namespace {

using android::pWrapper;

// What afterProcess holds while it runs: the locked input, the BGR frame and the quadrilateral.
struct DocumentRun {
    android::AlgoProcessData* data;
    void* bgr = nullptr;
    xsdk::Quadrilateral* quad = nullptr;
    ~DocumentRun() {
        if (bgr != nullptr) {
            camDizBufferUnlock(bgr, 0);
            DIZMemTrace::HardwareBuff::release(bgr, dizBaseName(__FILE__), __LINE__);
        }
        android::freeQuad(quad);
    }
    int fail() {
        camDizBufferUnlock(data->dizInputBuff[0].imageBuffer, 0);
        return -1;
    }
};

}  // namespace

extern "C" int afterProcess(android::AlgoProcessData* data) {
    using namespace android;
    DIZ_LOGI(ALGO_SUPER_TEXT, "superTextProcessAlgorithm start");
    DIZTraceScope trace("superTextProcess");
    if (data == nullptr || data->frameNum < 1 || data->frameNum >= AlgoProcessData::kMaxBuffers) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "request %p without a frame and an output slot", static_cast<void*>(data));
        return -1;
    }
    SuperTextAlgo* algo = SuperTextAlgo::getInstance();
    if (pWrapper.libHandle != nullptr && !algo->modelLoaded) algo->loadModel();

    DizBufferPlanes in;
    if (lockWorkingInput(data, in) != 0) return -1;
    const int width = int(in.width), height = int(in.height);
    const int stride = int(in.planes[0].rowStride), scanline = int(in.planes[0].scanline);
    const bool hasPreview = data->pParamsHolder != nullptr && data->pParamsHolder->hasValue(kVerticesKey);
    DIZ_LOGI(ALGO_SUPER_TEXT, "hasPreviewResult: %d, width x height: %d x %d", hasPreview ? 1 : 0, width, height);
    if (!hasPreview) return copyImageBuffer(data, &in);
    if (pWrapper.libHandle == nullptr) {
        // Nothing to call: the frame goes out as it came.
        DIZ_LOGE(ALGO_SUPER_TEXT, "SuperTextWrapper not loaded, output is the input");
        return copyImageBuffer(data, &in);
    }
    if (pWrapper.setParams != nullptr) {
        char value[4096];
        if (glue::jsonText(kColorFastKey, value, sizeof(value))) {
            pWrapper.setParams("KEY_COLORFAST_INTENSITY", value);
            DIZ_LOGI(ALGO_SUPER_TEXT, "set KEY_COLORFAST_INTENSITY %s", value);
        }
    }
    DocumentRun run{data};
    run.quad = pWrapper.quadrilateral();
    run.bgr = allocate(uint32_t(width), uint32_t(height), DIZ_FMT_RGB_888);
    DizBufferPlanes bgrPlanes;
    if (run.bgr == nullptr || camDizBufferLockPlanes(run.bgr, bgrPlanes, kLockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "alloc bgr ion out of memory ");
        if (run.bgr != nullptr) {
            release(run.bgr);
            run.bgr = nullptr;
        }
        return run.fail();
    }
    auto* bgrData = static_cast<unsigned char*>(bgrPlanes.planes[0].data);
    pWrapper.yuv2bgr(static_cast<unsigned char*>(in.planes[0].data), width, height, stride, scanline, bgrData,
                     kOrderBgr);
    SuperTextImage image = SuperTextImage::wrap(bgrData, height, width);
    DIZ_LOGI(ALGO_SUPER_TEXT, "find quad start, width: %d, height: %d, stride: %d, scanline: %d", width, height,
             stride, scanline);
    const bool dumps = stepinput::propertyInt(kDumpProp, 0) != 0;
    if (dumps) dumpBGR(image, "YUV2BRR");
    const int64_t findStart = nowMs();
    const int find = pWrapper.find(image, run.quad);
    DIZ_LOGI(ALGO_SUPER_TEXT, "find quad result: %d, duration: %lld", find,
             static_cast<long long>(nowMs() - findStart));

    float vertices[8] = {};
    const int count = data->pParamsHolder->getArray<float>(kVerticesKey, vertices, 8);
    if (supertext::verticesValid(vertices, count)) {
        freeQuad(run.quad);
        const std::vector<ptsPoint> p = convert(vertices, 8);
        run.quad = pWrapper.quadrilateralPara(p[0], p[1], p[2], p[3]);
    } else if (find == kNotFound) {
        camDizBufferUnlock(run.bgr, 0);
        release(run.bgr);
        run.bgr = nullptr;
        return copyImageBuffer(data, &in);
    } else if (find != 0) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "find quad failed, sdkResultCode: %d", find);
        return run.fail();
    }
    // find 0 without a valid preview: the detected page is rectified, nothing to compare it with.
    DIZ_LOGI(ALGO_SUPER_TEXT, "find quad end");

    SuperTextImage page;
    const int r = pWrapper.rectifyQuad(image, run.quad, page);
    if (dumps) dumpBGR(page, "Rectify");
    if (r != 0 || page.empty()) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "rectify quad failed, sdkResultCode: %d", r);
        return run.fail();
    }
    DIZ_LOGI(ALGO_SUPER_TEXT, "rectify end");
    void* output = allocate(uint32_t(page.cols()), uint32_t(page.rows()), DIZ_FMT_NV21);
    DizBufferPlanes outPlanes;
    if (output == nullptr || camDizBufferLockPlanes(output, outPlanes, kLockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_SUPER_TEXT, "alloc yuv ion out of memory ");
        if (output != nullptr) release(output);
        return run.fail();
    }
    freeQuad(run.quad);
    run.quad = nullptr;
    auto* nv21 = static_cast<unsigned char*>(outPlanes.planes[0].data);
    const bool textEnhance = isAlgoEnabled(data, DIZ_ALGO_TEXT_ENHANCE);
    const int64_t start = nowMs();
    if (textEnhance) {
        pWrapper.bgr2yuv(page.data(), page.cols(), page.rows(), nv21, kOrderBgr);
        DIZ_LOGI(ALGO_SUPER_TEXT, "tavro bgr2yuv, duration: %lld", static_cast<long long>(nowMs() - start));
    } else {
        SuperTextImage enhanced(page.rows(), page.cols(), 3, IMG_CH_ORDER_BGR);
        DIZ_LOGI(ALGO_SUPER_TEXT, "enhance type: %d", kEnhanceType);
        const int64_t enhanceStart = nowMs();
        pWrapper.createAndEnhance(kEnhanceType, page, enhanced);
        if (dumps) dumpBGR(enhanced, "Enhance");
        DIZ_LOGI(ALGO_SUPER_TEXT, "enhance duration: %lld", static_cast<long long>(nowMs() - enhanceStart));
        pWrapper.bgr2yuv(enhanced.data(), enhanced.cols(), enhanced.rows(), nv21, kOrderBgr);
        DIZ_LOGI(ALGO_SUPER_TEXT, "enhance, duration: %lld", static_cast<long long>(nowMs() - start));
    }
    data->enhanceType = kEnhanceType;

    DIZBufferInfo& out = outputSlot(data);
    out.role = data->dizInputBuff[0].role;
    out.frameId = data->dizInputBuff[0].frameId;
    // A buffer the output slot held before is replaced, so it is released here.
    if (out.imageBuffer != nullptr) release(out.imageBuffer);
    out.imageBuffer = output;
    camDizBufferUnlock(data->dizInputBuff[0].imageBuffer, 0);
    camDizBufferUnlock(output, 0);
    DIZ_LOGI(ALGO_SUPER_TEXT, "process end");
    return 0;
}
