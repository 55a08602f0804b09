#include "aicut/VimoAICut.h"

#include <dlfcn.h>

#include <cstdio>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDateTime.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "aicut/AICutRects.h"
#include "dizcommon/DIZRecordRelease.h"
#include "glue/DIZGlueObjects.h"

namespace android {

using AutoCropCreateFn = void (*)(void** instance);
using AutoCropDestroyFn = void (*)(void* instance);
using AutoCropInitFn = void (*)(void* instance, const char* model, const char* second, int mode);
using AutoCropRunFn = int (*)(void* instance, unsigned char* rgb, int height, int width, AutoCropRects* out);
using AutoCropReleaseFn = void (*)(void* instance);

struct AICutLib {
    void* library;
    AutoCropCreateFn create;
    AutoCropDestroyFn destroy;
    AutoCropInitFn init;
    AutoCropRunFn run;
    AutoCropReleaseFn release;
    void* instance;
};

namespace {

constexpr const char* kLibrary = "/odm/lib64/libautocropImg.so";
constexpr uint64_t kLockUsage = 0x33;
constexpr uint64_t kCropUsage = 0x20003;
constexpr uint32_t kAlign = 16;

AICutLib* gAICutLib = nullptr;
uint32_t gEstimate = 600;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

void dropLibrary() {
    if (gAICutLib->library != nullptr) dizfs::dlclose(gAICutLib->library);
    DIZMemTrace::Native::free(gAICutLib, dizBaseName(__FILE__), __LINE__);
    gAICutLib = nullptr;
}

constexpr const char* kDumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/aicut";

// A debug dump under the step's own folder: "Img_<kind><date and time>_<w>x<h>_<what>.yuv".
void dumpBytes(const char* kind, long w, long h, const char* what, const void* bytes, size_t size) {
    DateTime t;
    getDateTime(&t);
    createDumpDirectory(std::string(kDumpFolder) + "/");
    char path[512];
    std::snprintf(path, sizeof(path), "%s/Img_%s%04u%02u%02u%02u%02u%02u_%ldx%ld_%s.yuv", kDumpFolder, kind,
                  unsigned(t.year + 1900), unsigned(t.month + 1), unsigned(t.day), unsigned(t.hour),
                  unsigned(t.minute), unsigned(t.second), w, h, what);
    DIZDump::dumpImage(path, bytes, size);
}

bool dumpsOn() { return stepinput::propertyInt("persist.camera.aicut.dump", 0) != 0; }

// One timed step between "%s start" and "%s process_time %ld ms".
class TimedStep {
public:
    explicit TimedStep(const char* name) : mName(name), mStart(getPresentTime()) {
        DIZ_LOGI(ALGO_AI_CUT, "%s start", mName);
    }
    ~TimedStep() {
        DIZ_LOGI(ALGO_AI_CUT, "%s process_time %ld ms", mName, static_cast<long>(getPresentTime() - mStart));
    }
    TimedStep(const TimedStep&) = delete;
    TimedStep& operator=(const TimedStep&) = delete;

private:
    const char* mName;
    int64_t mStart;
};

// The candidates of the library on the bitmap, selected.
std::vector<AutoCropRect> proposals(unsigned char* rgba, int width, int height) {
    std::vector<AutoCropRect> selected;
    const size_t rgbBytes = aicut::bitmapBytes(width, height, 3);
    auto* rgb = glue::newTrackedArray<unsigned char>(rgbBytes, dizBaseName(__FILE__), __LINE__);
    if (rgb == nullptr) {
        DIZ_LOGE(ALGO_AI_CUT, "rgb buffer allocation failed");
        return selected;
    }
    {
        TimedStep step("aicut rgba to rgb");
        rgbaToRgb(rgba, rgb, width, height);
    }
    if (dumpsOn()) dumpBytes("RGB_", width, height, "input", rgb, rgbBytes);
    AutoCropRects candidates;
    int ret = 0;
    {
        TimedStep step("aicut process");
        ret = gAICutLib->run(gAICutLib->instance, rgb, height, width, &candidates);
    }
    glue::deleteTrackedArray(rgb, dizBaseName(__FILE__), __LINE__);
    selectResult(candidates, selected);
    DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess ret: %d, cropbox sie: %lu, cropboxSelected sie: %lu", ret,
             static_cast<unsigned long>(candidates.size()), static_cast<unsigned long>(selected.size()));
    return selected;
}

// Cuts rect out of the locked input into a new buffer placed in slot; false when no buffer came.
bool placeCrop(AlgoProcessData* data, const DizBufferPlanes& in, AutoCropRect rect, int slot) {
    void* crop = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(rect.width, rect.height, in.format, &crop, kCropUsage, "aicutCrop",
                                            dizBaseName(__FILE__), __LINE__) != 0 ||
        crop == nullptr) {
        DIZ_LOGE(ALGO_AI_CUT, "allocate crop buffer failed");
        return false;
    }
    DizBufferPlanes out;
    out.reset();
    if (camDizBufferLockPlanes(crop, out, kLockUsage, -1, attrs()) == 0) {
        DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess doYuvCrop e");
        const int ret = doYuvCrop(in, out, RectangleCoordinate{rect.left, rect.top, rect.width, rect.height});
        DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess doYuvCrop x, ");
        if (ret != 0) DIZ_LOGE(ALGO_AI_CUT, "crop failed");
        if (dumpsOn()) {
            DIZ_LOGI(ALGO_AI_CUT, "dump output pic");
            dumpBytes("", long(out.planes[0].rowStride), long(out.planes[0].scanline), "output", out.planes[0].data,
                      out.size);
        }
        camDizBufferUnlock(crop, 0, attrs());
    }
    DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess swap buffer e");
    // Slots at or beyond frameNum are the library's only while listed; the request frees them.
    uint32_t listed = 0;
    if (data->pParamsHolder != nullptr)
        listed = dizrec::parseSlotList(data->pParamsHolder->getValue(dizrec::kLibrarySlotsKey));
    const bool owned = slot < data->frameNum || (listed & (1u << slot)) != 0;
    void* previous = data->dizInputBuff[slot].imageBuffer;
    data->dizInputBuff[slot].imageBuffer = crop;
    if (slot >= data->frameNum && data->pParamsHolder != nullptr)
        data->pParamsHolder->setValue(dizrec::kLibrarySlotsKey, dizrec::slotListText(listed | (1u << slot)));
    DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess swap buffer x outBuffer %p ", previous);
    if (previous != nullptr && owned) {
        DIZ_LOGI(ALGO_AI_CUT, "release outBuffer");
        DIZMemTrace::HardwareBuff::release(previous, dizBaseName(__FILE__), __LINE__);
    } else if (previous != nullptr) {
        DIZ_LOGW(ALGO_AI_CUT, "slot %d held the host's buffer %p: left to the host", slot, previous);
    }
    return true;
}

}  // namespace

int aiCutLoadLib() {
    DIZ_LOGI(ALGO_AI_CUT, "aiCutLoadLib E");
    if (gAICutLib == nullptr) {
        DIZ_LOGE(ALGO_AI_CUT, "gAICutLib is null!");
        return -1;
    }
    void* library = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (library == nullptr) {
        DIZ_LOGE(ALGO_AI_CUT, "dlopen failed, %s", loaderError());
        return -1;
    }
    struct Bind {
        const char* name;
        void** slot;
    } const binds[] = {
        {"autocrop_create", reinterpret_cast<void**>(&gAICutLib->create)},
        {"autocrop_destroy", reinterpret_cast<void**>(&gAICutLib->destroy)},
        {"autocrop_init", reinterpret_cast<void**>(&gAICutLib->init)},
        {"autocrop_run", reinterpret_cast<void**>(&gAICutLib->run)},
        {"autocrop_release", reinterpret_cast<void**>(&gAICutLib->release)},
    };
    for (const Bind& b : binds) {
        *b.slot = dizfs::dlsym(library, b.name);
        if (*b.slot == nullptr) {
            DIZ_LOGE(ALGO_AI_CUT, "load %s failed, %s", b.name, loaderError());
            dizfs::dlclose(library);
            return -1;
        }
    }
    gAICutLib->library = library;
    DIZ_LOGI(ALGO_AI_CUT, "aiCutLoadLib X");
    return 0;
}

int aiCutRegister(AlgoProcessData*) {
    DIZTraceScope trace("aiCutRegister");
    AutoMemCalculator meter("aiCut");
    DIZ_LOGI(ALGO_AI_CUT, "aiCutRegister E");
    if (gAICutLib == nullptr) {
        gAICutLib = static_cast<AICutLib*>(DIZMemTrace::Native::calloc(1, sizeof(AICutLib), dizBaseName(__FILE__), __LINE__));
        if (gAICutLib == nullptr) {
            DIZ_LOGE(ALGO_AI_CUT, "gAICutLib malloc fail!");
            return -1;
        }
        if (aiCutLoadLib() != 0) {
            DIZ_LOGE(ALGO_AI_CUT, "aiCutLoadLib fail!");
            dropLibrary();
            return -1;
        }
        gAICutLib->create(&gAICutLib->instance);
        if (gAICutLib->instance == nullptr) {
            DIZ_LOGE(ALGO_AI_CUT, "create fail!");
            dropLibrary();
            return -1;
        }
        gAICutLib->init(gAICutLib->instance, "/odm/etc/camera/model/samnet.tflite",
                        "/odm/etc/camera/model/best_flms_iou.tflite", 4);
        DIZ_LOGI(ALGO_AI_CUT, "init  X");
    }
    DIZ_LOGI(ALGO_AI_CUT, "aiCutRegister X");
    return 0;
}

int aiCutUnregister(AlgoProcessData*) {
    DIZTraceScope trace("aiCutUnregister");
    DIZ_LOGI(ALGO_AI_CUT, "aiCutUnregister E!");
    if (gAICutLib != nullptr && gAICutLib->library != nullptr) {
        {
            TimedStep step("aicut release");
            if (gAICutLib->release != nullptr) gAICutLib->release(gAICutLib->instance);
            if (gAICutLib->destroy != nullptr) gAICutLib->destroy(gAICutLib->instance);
        }
        dropLibrary();
    }
    DIZ_LOGI(ALGO_AI_CUT, "aiCutUnregister X!");
    return 0;
}

int aiCutGetInfo(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gEstimate = (gEstimate + 500) / 2;
    info->processTimeEstimate = int32_t(gEstimate);
    info->runTimeMemSize = 500;
    return 0;
}

int aiCutProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("aiCutProcess", 20, 0);
    DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess E ");
    if (data == nullptr || gAICutLib == nullptr) {
        DIZ_LOGE(ALGO_AI_CUT, "aiCutProcess not registered");
        return -1;
    }
    DIZParamsHolder* params = data->pParamsHolder;
    const int enable = params != nullptr ? params->get<int>("ai_cut_enable", 0) : 0;
    DIZ_LOGI(ALGO_AI_CUT, "aiCut param, aiCutEnable:%d", enable);
    const int height = params != nullptr ? params->get<int>("ai_cut_bmp_height", 0) : 0;
    const int width = params != nullptr ? params->get<int>("ai_cut_bmp_width", 0) : 0;
    DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess bitmapHeight %d bitmapWidth %d.", height, width);
    unsigned char* rgba = aicut::bitmapOf(data->pParamsHolder, width, height);
    if (rgba == nullptr) {
        DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess param error");
        return -1;
    }
    DIZTraceScope trace("aiCutProcess");
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes in;
    in.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, in, kLockUsage, -1, attrs()) != 0) {
        // Our own line: callers act on the -1 alone.
        DIZ_LOGE(ALGO_AI_CUT, "lock input buffer failed");
        return -1;
    }
    if (in.format != DIZ_FMT_NV21 && in.format != 35) {
        DIZ_LOGE(ALGO_AI_CUT, "format:%d not support", int(in.format));
        camDizBufferUnlock(buffer, 0, attrs());
        return -1;
    }
    DizBufferDesc desc;
    desc.reset();
    camDizBufferDesc(buffer, desc, attrs());
    DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess aiScene : %d", data->aiSceneId);
    if (dumpsOn()) {
        DIZ_LOGI(ALGO_AI_CUT, "dump input pic");
        dumpBytes("", long(in.planes[0].rowStride), long(in.planes[0].scanline), "input", in.planes[0].data, in.size);
        dumpBytes("RGBA_", width, height, "input", rgba, aicut::bitmapBytes(width, height, 4));
    }
    std::vector<AutoCropRect> selected = proposals(rgba, width, height);
    data->aiCutResultCount = int32_t(selected.size()) + 1;
    translateRect(selected, width, height, int(desc.width), int(desc.height));
    int slot = 1;
    for (size_t i = 0; i < selected.size(); ++i) {
        AutoCropRect r = selected[i];
        DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess rectCrop i :  %d, left: %d, top: %d, width %d, height: %d", int(i), r.left,
                 r.top, r.width, r.height);
        r.width -= r.width % kAlign;
        r.height -= r.height % kAlign;
        DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess rectCrop i :  %d, left: %d, top: %d, width %d, height: %d", int(i), r.left,
                 r.top, r.width, r.height);
        if (r.width == 0 || r.height == 0) {
            // Our own line, for a crop the alignment empties.
            DIZ_LOGW(ALGO_AI_CUT, "aiCutProcess crop %d under %u pixels: dropped", int(i), kAlign);
            continue;
        }
        if (slot >= AlgoProcessData::kMaxBuffers) {
            DIZ_LOGW(ALGO_AI_CUT, "aiCutProcess no free slot for crop %d", int(i));
            break;
        }
        if (!placeCrop(data, in, r, slot)) {
            camDizBufferUnlock(buffer, 0, attrs());
            return -1;
        }
        ++slot;
    }
    camDizBufferUnlock(buffer, 0, attrs());
    DIZ_LOGI(ALGO_AI_CUT, "aiCutProcess X");
    return 0;
}

}  // namespace android
