#include "VimoWaterMarkIPU.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "DIZDataUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZPublishedRecords.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libwatermark_photo.so";
constexpr const char* kContextKey = "watermark_struct";
constexpr int kAiMasterSlots = 6;
const char* const kSlotNames[kAiMasterSlots] = {"slogan_buff",        "slogan_buff_top",     "slogan_buff_right",
                                               "slogan_buff_bottom", "slogan_buff_overlay", "slogan_buff_background"};

dizrec::PublishedRecords<WaterMarkIpuContext> gWmContexts;

std::string sloganKey(const char* slot) { return buildParamKey("watermark", "process", slot, "BITMAP_OBJECT"); }
std::string envOf(DIZParamsHolder& h) { return h.getValue("jni_callback_env"); }

void freeRecord(watermarkParam_t* p) {
    if (p == nullptr) return;
    DIZMemTrace::Native::free(p->sloganImage, dizBaseName(__FILE__), __LINE__);
    DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
}

void clearRecords(WaterMarkIpuContext* c) {
    for (watermarkParam_t* p : c->mWaterMarkParams) freeRecord(p);
    c->mWaterMarkParams.clear();
}

watermarkParam_t* newRecord(const WaterMarkIpuContext* c, int32_t displayW, int32_t displayH) {
    void* block = DIZMemTrace::Native::malloc(sizeof(watermarkParam_t), dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) return nullptr;
    auto* p = new (block) watermarkParam_t();
    p->imageWidth = static_cast<uint32_t>(c->mainImage.imageWidth);
    p->imageHeight = static_cast<uint32_t>(c->mainImage.imageHeight);
    p->displayWidth = static_cast<uint32_t>(displayW);
    p->displayHeight = static_cast<uint32_t>(displayH);
    return p;
}

void releaseWatermarkImage(WaterMarkIpuContext* c) {
    for (void* b : c->sloganBuffers)
        if (b != nullptr) DIZMemTrace::HardwareBuff::release(b);
    for (uint8_t* a : c->alphaBuffers) {
        if (a == nullptr) continue;
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(a, dizBaseName(__FILE__), __LINE__));
        delete[] a;
    }
    c->sloganBuffers.clear();
    c->alphaBuffers.clear();
}

void destroyWmContext(WaterMarkIpuContext* c) {
    if (c->algoHandle != nullptr && c->algoApi.releaseHandle != nullptr) c->algoApi.releaseHandle(c->algoHandle, nullptr);
    clearRecords(c);
    releaseWatermarkImage(c);
    gWmContexts.remove(c);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(c, dizBaseName(__FILE__), __LINE__));
    delete c;
}

// The input copied into the output, never reading past either buffer.
void copyInputImageToOutputImage(DIZParamsHolder& h) {
    AutoTimeCalculater timer("copyInputImageToOutputImage");
    DizBufferPlanes in, out;
    if (!wmipu::viewOf(h.get<long>("input_image_data", 0), &in) || !wmipu::viewOf(h.get<long>("output_image_addr", 0), &out)) {
        DIZ_LOGE(ALGO_WATERMARK, "input or output image missing, nothing copied");
        return;
    }
    if (in.planes[0].rowStride == out.planes[0].rowStride && in.planes[0].scanline == out.planes[0].scanline) {
        std::memcpy(out.planes[0].data, in.planes[0].data, std::min(in.size, out.size));
        return;
    }
    // Source plane p as the input buffer gives it (after its luma rows in the host's buffers),
    // at its own stride.
    for (uint32_t p = 0; p < 2 && p < out.planeCount; ++p) {
        const DizBufferPlane& src = in.planes[p < in.planeCount ? p : 0];
        const DizBufferPlane& dst = out.planes[p];
        if (src.data == nullptr || dst.data == nullptr || p >= in.planeCount) continue;
        const uint32_t rows = std::min(src.scanline, dst.scanline);
        const uint32_t bytes = std::min(src.rowStride, dst.rowStride);
        for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(static_cast<uint8_t*>(dst.data) + size_t(r) * dst.rowStride,
                        static_cast<const uint8_t*>(src.data) + size_t(r) * src.rowStride, bytes);
    }
}

// mainImage from the canvas, when one replaced the output, else from the output buffer; false
// when the holder names none.
bool initInputImageParams(const std::shared_ptr<DIZParamsHolder>& holder, WaterMarkIpuContext* c) {
    DIZParamsHolder& h = *holder;
    const long output = h.get<long>("output_image_addr", 0);
    if (output == 0) DIZ_LOGW(ALGO_WATERMARK, "please check data: %ld", output);
    DizBufferPlanes view;
    if (!wmipu::viewOf(output, &view)) return false;
    const long addr = wmipu::canvasStep(holder, output);
    if (addr != output && !wmipu::viewOf(addr, &view)) return false;
    WaterMarkImage& m = c->mainImage;
    m = WaterMarkImage();
    m.imageWidth = static_cast<int32_t>(view.width);
    m.imageHeight = static_cast<int32_t>(view.height);
    m.numPlane = static_cast<int32_t>(view.planeCount);
    m.imageSize = static_cast<int32_t>(view.size);
    const DizBufferPlane& p0 = view.planes[0];
    const DizBufferPlane& p1 = view.planes[1];
    m.imageBufferSize = static_cast<int32_t>(p0.rowStride * p0.scanline + p1.rowStride * p1.scanline);
    m.bufferType = 1;
    m.orientation = h.get<int>("orientation", 0);
    m.format = view.format == 35 ? 6 : 5;
    m.planes[0] = {m.imageWidth, m.imageHeight, static_cast<int32_t>(p0.rowStride), static_cast<int32_t>(p0.scanline),
                   static_cast<int32_t>(p0.rowStride * p0.scanline), 0, static_cast<uint8_t*>(p0.data)};
    m.planes[1] = {m.imageWidth, m.imageHeight / 2, static_cast<int32_t>(p1.rowStride), static_cast<int32_t>(p1.scanline),
                   static_cast<int32_t>(p1.rowStride * p1.scanline), 0, static_cast<uint8_t*>(p1.data)};
    if (wmipu::dumping(h)) {
        char name[128];
        std::snprintf(name, sizeof name, "%swatermark_input_%ux%u_%s.nv21", h.getValue("dump_path").c_str(),
                      p0.rowStride, p0.scanline, wmipu::timeText().c_str());
        wmipu::dumpTo(h, name, p0.data, view.size);
    }
    return true;
}

void initWaterMarkProcessParams(DIZParamsHolder& h, WaterMarkIpuContext* c) {
    AutoTimeCalculater timer("initWaterMarkProcessParams");
    const int32_t dw = h.get<int>("display_metrics_width", c->mainImage.imageWidth);
    const int32_t dh = h.get<int>("display_metrics_height", c->mainImage.imageHeight);
    const int32_t bx = h.get<int>("watermark_border_x", 0), by = h.get<int>("watermark_border_y", 0);
    const int32_t rw = h.get<int>("watermark_refwidth", 0);
    if (dw == 0 || dh == 0 || bx == 0 || by == 0 || rw == 0)
        DIZ_LOGW(ALGO_WATERMARK,
                 "please check displayMetricsWidth: %d, displayMetricsHeight: %d, watermarkBorderX: %d, watermarkBorderY: "
                 "%d, watermarkRefWidth: %d",
                 dw, dh, bx, by, rw);
    clearRecords(c);
    if (!h.get<bool>("ai_master_watermark_enable", false)) {
        watermarkParam_t* p = newRecord(c, dw, dh);
        if (p == nullptr) {
            DIZ_LOGE(ALGO_WATERMARK, "watermarkParam_t mem alloc failed");
            return;
        }
        p->borderX = bx;
        p->borderY = by;
        p->refWidth = static_cast<uint32_t>(rw);
        c->mWaterMarkParams.push_back(p);
        return;
    }
    std::vector<int32_t> xs, ys, ws;
    const bool parsed = wmipu::arrayItems(h.getValue("watermark_border_x_array"), &xs) &&
                        wmipu::arrayItems(h.getValue("watermark_border_Y_array"), &ys) &&
                        wmipu::arrayItems(h.getValue("watermark_refwidth_array"), &ws);
    if (!parsed || xs.size() != kAiMasterSlots || ys.size() != kAiMasterSlots || ws.size() != kAiMasterSlots) {
        DIZ_LOGE(ALGO_WATERMARK, "x/y/refwidth array not expected!");
        return;
    }
    for (int k = 0; k < kAiMasterSlots; ++k) {
        watermarkParam_t* p = newRecord(c, dw, dh);
        if (p == nullptr) {
            DIZ_LOGE(ALGO_WATERMARK, "watermarkParam_t mem alloc failed");
            return;
        }
        p->borderX = xs[k];
        p->borderY = ys[k];
        p->refWidth = static_cast<uint32_t>(ws[k]);
        DIZ_LOGI(ALGO_WATERMARK, "waterparam %d %d %d", xs[k], ys[k], ws[k]);
        c->mWaterMarkParams.push_back(p);
    }
}

void convertSlot(DIZParamsHolder& h, WaterMarkIpuContext* c, long id, int w, int ht) {
    void* nv21 = nullptr;
    void* alpha = nullptr;
    DIZDataUtils::rgba2Nv21WithAlphaInfo(nv21, alpha, id, 0, true, w, ht, envOf(h));
    c->sloganBuffers.push_back(nv21);
    c->alphaBuffers.push_back(static_cast<uint8_t*>(alpha));
}

void prepareWaterImage(DIZParamsHolder& h, WaterMarkIpuContext* c) {
    AutoTimeCalculater timer("prepareWaterImage");
    const int w = h.get<int>("watermark_width", 0), ht = h.get<int>("watermark_height", 0);
    const long id = h.get<long>(sloganKey(kSlotNames[0]), 0);
    const std::string env = envOf(h);
    if (w == 0 || ht == 0 || id == 0 || env.empty())
        DIZ_LOGW(ALGO_WATERMARK, "please check watermarkWidth: %d, watermarkHeight: %d, sloganBuff: %ld, callbackEnvStrPair: %s",
                 w, ht, id, env.c_str());
    convertSlot(h, c, id, w, ht);
}

void prepareAiMasterWaterImage(DIZParamsHolder& h, WaterMarkIpuContext* c) {
    AutoTimeCalculater timer("prepareAiMasterWaterImage");
    std::vector<int32_t> ws, hs;
    const bool parsed = wmipu::arrayItems(h.getValue("watermark_width_array"), &ws) &&
                        wmipu::arrayItems(h.getValue("watermark_height_array"), &hs);
    if (!parsed || ws.size() != kAiMasterSlots || hs.size() != kAiMasterSlots || envOf(h).empty()) return;
    for (int k = 0; k < kAiMasterSlots; ++k) {
        if (ws[k] != 0 && hs[k] != 0) {
            convertSlot(h, c, h.get<long>(sloganKey(kSlotNames[k]), 0), ws[k], hs[k]);
        } else {
            c->sloganBuffers.push_back(nullptr);
            c->alphaBuffers.push_back(nullptr);
        }
    }
}

int initWaterMarkImageParams(DIZParamsHolder& h, WaterMarkIpuContext* c, unsigned long i) {
    AutoTimeCalculater timer("initWaterMarkImageParams");
    if (i >= c->mWaterMarkParams.size() || i >= c->sloganBuffers.size() || i >= c->alphaBuffers.size()) {
        DIZ_LOGE(ALGO_WATERMARK, "index %d exceeds vector size", static_cast<int>(i));
        return -1;
    }
    if (c->sloganBuffers[i] == nullptr || c->alphaBuffers[i] == nullptr) return -1;
    watermarkParam_t* p = c->mWaterMarkParams[i];
    if (p == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "index %d mWaterMarkParams is null", static_cast<int>(i));
        return -1;
    }
    DizBufferPlanes n;
    if (DIZBufferManager::getBufferPlanes(c->sloganBuffers[i], &n) != 0 || n.planes[0].data == nullptr) return -1;
    if (p->sloganImage == nullptr)
        p->sloganImage = static_cast<WaterMarkImage*>(
            DIZMemTrace::Native::malloc(sizeof(WaterMarkImage), dizBaseName(__FILE__), __LINE__));
    if (p->sloganImage == nullptr) return -1;
    WaterMarkImage& s = *new (p->sloganImage) WaterMarkImage();
    const int32_t w = static_cast<int32_t>(n.width), ht = static_cast<int32_t>(n.height);
    const DizBufferPlane& n0 = n.planes[0];
    const DizBufferPlane& n1 = n.planes[1];
    s.imageWidth = w;
    s.imageHeight = ht;
    s.numPlane = 3;
    s.imageSize = w * ht;
    s.bufferType = 1;
    s.format = 5;
    s.planes[0] = {w, ht, static_cast<int32_t>(n0.rowStride), static_cast<int32_t>(n0.scanline), 0, 0,
                   static_cast<uint8_t*>(n0.data)};
    s.planes[1] = {w, ht / 2, static_cast<int32_t>(n1.rowStride), static_cast<int32_t>(n1.scanline), 0, 0,
                   static_cast<uint8_t*>(n1.data)};
    // The alpha array holds rows of the slogan's width: its stride is that width.
    s.planes[2] = {w, ht, w, ht, 0, 0, c->alphaBuffers[i]};
    s.imageBufferSize = static_cast<int32_t>(n0.rowStride * n0.scanline + n1.rowStride * n1.scanline) + w * ht;
    if (wmipu::dumping(h)) {
        const std::string prefix = h.getValue("dump_path"), time = wmipu::timeText();
        char name[128];
        std::snprintf(name, sizeof name, "%swatermark_%d_%ux%u_%s.nv21", prefix.c_str(), static_cast<int>(i),
                      n0.rowStride, n0.scanline, time.c_str());
        wmipu::dumpTo(h, name, n0.data, n.size);
        // Named by the alpha rows' own width (its stride), the bytes the file holds.
        std::snprintf(name, sizeof name, "%swatermarkalpha_%d_%ux%u_%s.gray", prefix.c_str(), static_cast<int>(i),
                      static_cast<uint32_t>(w), static_cast<uint32_t>(ht), time.c_str());
        wmipu::dumpTo(h, name, c->alphaBuffers[i], static_cast<size_t>(w) * ht);
    }
    p->sloganImage = &s;
    return 0;
}

// The label names the caller only when there is no context; the record lines carry none.
void printfWaterMarkParams(WaterMarkIpuContext* c, int i, const char* label) {
    if (c == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "[%s] pWaterMark is nullptr", label);
        return;
    }
    const WaterMarkImage& m = c->mainImage;
    const watermarkParam_t* p = c->mWaterMarkParams[static_cast<size_t>(i)];
    const WaterMarkImage& s = *p->sloganImage;
    DIZ_LOGI(ALGO_WATERMARK,
             "input numPlane %d bufferType %d orientation %d image_info(%d %d %d %d) format %d, watermark numPlane %d "
             "bufferType %d orientation %d image_info(%d %d %d %d) format %d",
             m.numPlane, m.bufferType, m.orientation, m.imageWidth, m.imageHeight, m.imageSize, m.imageBufferSize,
             m.format, s.numPlane, s.bufferType, s.orientation, s.imageWidth, s.imageHeight, s.imageSize,
             s.imageBufferSize, s.format);
    for (int k = 0; k < m.numPlane && k < WaterMarkImage::kMaxPlanes; ++k)
        DIZ_LOGI(ALGO_WATERMARK, "input planes.[%d](w:%d h:%d stride:%d scanline:%d data:%p plane_size:%d)", k,
                 m.planes[k].width, m.planes[k].height, m.planes[k].stride, m.planes[k].scanline,
                 static_cast<void*>(m.planes[k].data), m.planes[k].plane_size);
    for (int k = 0; k < s.numPlane && k < WaterMarkImage::kMaxPlanes; ++k)
        DIZ_LOGI(ALGO_WATERMARK, "watermark planes.[%d](w:%d h:%d stride:%d scanline:%d data:%p plane_size:%d)", k,
                 s.planes[k].width, s.planes[k].height, s.planes[k].stride, s.planes[k].scanline,
                 static_cast<void*>(s.planes[k].data), s.planes[k].plane_size);
    DIZ_LOGI(ALGO_WATERMARK,
             "waterMark [w:%d, h:%d, displayW:%d displayH:%d]inputImage [w:%d, h:%d, orientation:%d, stride:%d, "
             "scanLine:%d], ref_width:%d",
             s.imageWidth, s.imageHeight, p->displayWidth, p->displayHeight, m.imageWidth, m.imageHeight, m.orientation,
             m.planes[0].stride, m.planes[0].scanline, p->refWidth);
}

}  // namespace

namespace wmipu {

WaterMarkIpuContext* context(const DIZParamsHolder* holder) {
    bool foreign = false;
    WaterMarkIpuContext* c = gWmContexts.find(holder, kContextKey, &foreign);
    if (foreign)
        DIZ_LOGE(ALGO_WATERMARK, "watermark_struct %s is not a context of this path: ignored",
                 holder->getValue(kContextKey).c_str());
    return c;
}

bool viewOf(long handle, DizBufferPlanes* view) {
    return handle != 0 && DIZBufferManager::getBufferPlanes(reinterpret_cast<void*>(handle), view) == 0 &&
           view->planes[0].data != nullptr;
}

bool dumping(DIZParamsHolder& h) { return h.get<int>("dump_type", 0) == 3; }

void dumpTo(DIZParamsHolder& h, const char* name, const void* data, size_t size) {
    if (data == nullptr || h.getValue("dump_path").find("..") != std::string::npos) return;
    DIZDump::dumpImage(name, data, size);
}

std::string timeText() {
    char time[128] = {};
    getFormatTime(time, sizeof time);
    return time;
}

bool arrayItems(const std::string& text, std::vector<int32_t>* items) {
    items->clear();
    if (text.size() < 3) return true;
    std::vector<std::string> parts;
    splitString(text.substr(1, text.size() - 2), parts, ",");
    for (const std::string& part : parts) {
        const char* s = part.c_str();
        while (*s == ' ') ++s;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(s, &end, 10);
        while (end != nullptr && *end == ' ') ++end;
        if (end == s || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
        items->push_back(static_cast<int32_t>(v));
    }
    return true;
}

}  // namespace wmipu

int ipuWatermarkRegister(std::shared_ptr<DIZParamsHolder> holder) {
    AutoMemCalculator memory("ipuWatermarkRegister");
    DIZ_LOGI(ALGO_WATERMARK, "%s E", __func__);
    if (holder == nullptr) return -1;
    DIZParamsHolder& h = *holder;
    // A register over a live context frees the earlier one.
    if (WaterMarkIpuContext* old = wmipu::context(&h)) destroyWmContext(old);
    auto* c = new (std::nothrow) WaterMarkIpuContext();
    if (c == nullptr) return -1;
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(c, sizeof(WaterMarkIpuContext), dizBaseName(__FILE__), __LINE__));
    gWmContexts.add(c);
    h.setValue(kContextKey, std::to_string(reinterpret_cast<uintptr_t>(c)));
    void* lib = dizfs::dlopen(kLibrary, RTLD_NOW | RTLD_NODELETE);
    if (lib == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_WATERMARK, "loadlibrary:WATER_MARK_PHOTO_LIB_PATH failed reason = %s", why != nullptr ? why : "");
        return -1;
    }
    auto getApi = reinterpret_cast<algov1::GetAlgoApiFunc>(dizfs::dlsym(lib, "get_algo_api"));
    const int status = getApi != nullptr ? getApi(&c->algoApi) : -1;
    const algov1::AlgoApiTable& t = c->algoApi;
    int ret = 0;
    if (getApi == nullptr) {
        ret = -1;
    } else if (status != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "watermark getAllApi failed! code: %d", status);
        ret = status;
    } else if (t.algoInitHandle == nullptr || t.processImage == nullptr || t.releaseHandle == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "api:[init、setLogLevel、process、releaseHandle] is nullptr, please check!");
        ret = -1;
    } else if ((ret = t.algoInitHandle(&c->algoHandle, nullptr)) != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "waterMark init failed! code: %d", ret);
        c->algoHandle = nullptr;
    }
    if (ret != 0) {
        // No entry of a failed register is ever called.
        std::memset(&c->algoApi, 0, sizeof c->algoApi);
        dizfs::dlclose(lib);
        return ret;
    }
    c->apiBound = true;
    dizfs::dlclose(lib);
    DIZ_LOGI(ALGO_WATERMARK, "%s X", __func__);
    return 0;
}

int ipuWatermarkProcess(std::shared_ptr<DIZParamsHolder> holder) {
    AutoTimeCalculater timer("ipuWatermarkProcess", 20, 0);
    DIZ_LOGI(ALGO_WATERMARK, "%s E", __func__);
    WaterMarkIpuContext* c = wmipu::context(holder.get());
    if (c == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "pWaterMark is nullptr");
        return -1;
    }
    // A register that failed left no table: nothing of the library is called.
    if (!c->apiBound) {
        DIZ_LOGE(ALGO_WATERMARK, "watermark library not bound, process refused");
        return -1;
    }
    DIZParamsHolder& h = *holder;
    copyInputImageToOutputImage(h);
    // Refused rather than gone on with: without an output there is no picture to draw on.
    if (!initInputImageParams(holder, c)) {
        DIZ_LOGE(ALGO_WATERMARK, "no output image, process refused");
        return -1;
    }
    initWaterMarkProcessParams(h, c);
    const bool aiMaster = h.get<bool>("ai_master_watermark_enable", false);
    if (aiMaster)
        prepareAiMasterWaterImage(h, c);
    else
        prepareWaterImage(h, c);
    int status = 0;
    for (unsigned long i = 0; i < static_cast<unsigned long>(aiMaster ? kAiMasterSlots : 1); ++i) {
        if (initWaterMarkImageParams(h, c, i) != 0) continue;
        if (wmipu::dumping(h)) printfWaterMarkParams(c, static_cast<int>(i), "ipuWatermarkProcess");
        watermarkParam_t* p = c->mWaterMarkParams[i];
        status = c->algoApi.processImage(c->algoHandle, &c->mainImage, p->sloganImage, p, nullptr);
        if (status != 0) DIZ_LOGE(ALGO_WATERMARK, "waterMark process failed! code: %d", status);
    }
    releaseWatermarkImage(c);
    if (wmipu::dumping(h)) {
        char name[128];
        std::snprintf(name, sizeof name, "%swatermark_output_%ux%u_%s.nv21", h.getValue("dump_path").c_str(),
                      static_cast<uint32_t>(c->mainImage.planes[0].stride),
                      static_cast<uint32_t>(c->mainImage.planes[0].scanline), wmipu::timeText().c_str());
        wmipu::dumpTo(h, name, c->mainImage.planes[0].data, static_cast<size_t>(c->mainImage.imageSize));
    }
    DIZ_LOGI(ALGO_WATERMARK, "%s X", __func__);
    return status;
}

int ipuWatermarkUnregister(std::shared_ptr<DIZParamsHolder> holder) {
    if (WaterMarkIpuContext* c = wmipu::context(holder.get())) {
        destroyWmContext(c);
        holder->setValue(kContextKey, "0");
    }
    return 0;
}

}  // namespace android
