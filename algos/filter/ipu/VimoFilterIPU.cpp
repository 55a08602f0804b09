/*
 * Renders a look on an image, and optionally a pro-mist mask, through a library opened at run
 * time. Registering creates a Filter record with the library handle, its entry points, a render
 * core and an effect, and publishes its address as text in the parameter holder. Processing finds
 * the record again through that text, builds the effect parameters from the holder and renders;
 * unregistering tears it all down. A failed registration can leave its record published, so it
 * needs an unregister too. The tuning block is shared by all holders.
 */
#include "filter/ipu/VimoFilterIPU.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "DIZDataUtils.h"
#include "DIZFileSystem.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZRecordRelease.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libmsnativefilter.so";
constexpr const char* kLookFolder = "/odm/etc/camera/meishe_lut/";
constexpr const char* kRecordKey = "filter_struct";

// The records this path made and has not freed: an address under "filter_struct" is used only
// when it is one of them.
std::mutex gRecordsLock;
// The lock covers membership only, not the use of a record, so a record must not be unregistered
// while a process call still works with it.
std::set<const Filter*> gRecords;

std::string backKey() { return buildParamKey("back_blur", "process", "linear_mask_result", "BITMAP_OBJECT"); }
std::string frontKey() { return buildParamKey("front_blur", "process", "linear_mask_result", "BITMAP_OBJECT"); }

// Keeps the pro-mist type within 0 to 2: -1 becomes 0 and 5 becomes 2.
int32_t clampKind(int32_t kind) { return kind < 0 ? 0 : (kind > 2 ? 2 : kind); }

// Copies plane pointers and strides, not pixels, so the result is usable only as long as the
// underlying buffer stays in place.
MsImageBuffer imageOf(const DizBufferPlanes& view) {
    MsImageBuffer b;
    b.planes[0] = view.planes[0].data;
    b.planes[1] = view.planes[1].data;
    b.strides[0] = int32_t(view.planes[0].rowStride);
    b.strides[1] = int32_t(view.planes[1].rowStride);
    return b;
}

void publish(DIZParamsHolder& holder, const Filter* record) {
    holder.setValue(kRecordKey, std::to_string(reinterpret_cast<uintptr_t>(record)));
}

}  // namespace

namespace filteripu {

// One block for the whole process. It holds the built-in defaults until a registration loads
// values, and these then apply to every later render, whichever holder it comes from.
filtertuning::FilterJsonParams& tuning() {
    static filtertuning::FilterJsonParams block;
    return block;
}

// The address is compared with the set before anything is read through it, so a stale or foreign
// value is turned away without being dereferenced. The caller gets a borrowed pointer; the record
// is still freed by unregistering.
Filter* publishedRecord(const DIZParamsHolder* holder) {
    auto* record = static_cast<Filter*>(dizrec::readAddress(holder, kRecordKey));
    if (record == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(gRecordsLock);
    if (gRecords.count(record) == 0) {
        DIZ_LOGE(ALGO_FILTER, "filter_struct %p is not a record of this path: ignored", static_cast<void*>(record));
        return nullptr;
    }
    return record;
}

MsLutEffectParam lookParams(const DIZParamsHolder& constHolder, const std::string& type) {
    // The cast only serves to call the holder's getters; nothing is written to the holder here.
    auto& holder = const_cast<DIZParamsHolder&>(constHolder);
    MsLutEffectParam p;
    p.lutFilePath = kLookFolder + type;
    // With an empty type the path is just the folder, so the look is switched off while the other
    // effects can still run.
    p.lutEnable = !type.empty();
    const int proMist = holder.get<int>("blacksoft_enable", 0);
    p.proMistEnable = proMist != 0;
    if (p.proMistEnable) p.proMistType = clampKind(holder.get<int>("blacksoft_type", 2));
    const int withVignette = holder.get<int>("filter_withvignette", 0);
    const float grain = holder.get<float>("filter_grain_amount", 0.f);
    // The comparisons below use at most the first 91 characters, while the file path above keeps
    // the full name.
    const std::string shortType = type.substr(0, 91);
    DIZ_LOGI(ALGO_FILTER, "filterType is %s, filterWithVignette is %d, filterGrainAmount is %f", shortType.c_str(),
             withVignette, double(grain));
    if (withVignette != 0) {
        // The vignette is rendered without the look.
        p.lutEnable = false;
        // The vignette is shaped by the six mFilterparams values of the shared tuning block.
        setVignette(p, tuning().mFilterparams);
        DIZ_LOGI(ALGO_FILTER, "set MsLutEffectVignetteParam");
    } else if (shortType == "p4_1.cube.rgb.bin") {
        p.grainEnable = true;
        p.grainAmount = grain;
    } else if (shortType == "DL_A_Pacman.bin") {
        DIZ_LOGI(ALGO_FILTER, "Pacman seed %s, current don implement this", holder.getValue("filter_seed").c_str());
    }
    // This test stands outside the chain above, so this look gets its grain even with a vignette.
    // For "p4_1.cube.rgb.bin" the vignette branch wins and the grain stays unset.
    if (shortType == "DL_C_R3_80.bin") {
        p.grainEnable = true;
        p.grainAmount = grain;
    }
    p.lutIntensity = 1.0f;
    return p;
}

}  // namespace filteripu

// Opens the library and fills the record's function pointers. On failure the handle and the
// pointers found so far stay in the record, and closing the library is left to
// doIPUFilterUnregister.
int loadFilterLib(Filter*& filter) {
    if (filter == nullptr) return -1;
    filter->library = dizfs::dlopen(kLibrary, RTLD_LAZY);
    if (filter->library == nullptr) {
        const char* e = dlerror();
        DIZ_LOGE(ALGO_FILTER, "dlopen failed: %s", e != nullptr ? e : "");
        return -1;
    }
    struct Bind {
        const char* name;
        void** slot;
    };
    // The names are matched as text at run time, so a changed spelling still compiles and fails
    // only in dlsym. That includes "MsDestoryEffect".
    const Bind binds[] = {
        {"MsCreateRenderCore", reinterpret_cast<void**>(&filter->MsCreateRenderCore)},
        {"MsCreateLutEffect", reinterpret_cast<void**>(&filter->MsCreateLutEffect)},
        {"MsDestoryEffect", reinterpret_cast<void**>(&filter->MsDestoryEffect)},
        {"MsDestroyRenderCore", reinterpret_cast<void**>(&filter->MsDestroyRenderCore)},
        {"MsRender", reinterpret_cast<void**>(&filter->MsRender)},
    };
    for (const Bind& b : binds) {
        *b.slot = dizfs::dlsym(filter->library, b.name);
        // The first missing name ends the loading. Later slots keep the null from the zeroed
        // record, which is why unregistering tests each pointer before calling it.
        if (*b.slot == nullptr) {
            DIZ_LOGE(ALGO_FILTER, "dlsym %s failed.", b.name);
            return -1;
        }
    }
    return 0;
}

int doIPUFilterRegister(std::shared_ptr<DIZParamsHolder> holder) {
    DIZ_LOGI(ALGO_WATERMARK, "%s E", __func__);
    AutoTimeCalculater timer(__func__, 0, 0);
    if (holder == nullptr) return -1;
    auto* record = static_cast<Filter*>(DIZMemTrace::Native::malloc(sizeof(Filter), dizBaseName(__FILE__), __LINE__));
    if (record == nullptr) return -1;
    // The memory is raw and no constructor runs, so Filter has to stay a type for which all zero
    // bytes are a valid empty state. A member such as std::string would break this.
    std::memset(static_cast<void*>(record), 0, sizeof(Filter));
    {
        std::lock_guard<std::mutex> hold(gRecordsLock);
        // The record enters the set before its address is published, so a lookup never finds a
        // published address that is not yet accepted.
        gRecords.insert(record);
    }
    publish(*holder, record);
    if (loadFilterLib(record) != 0) {
        DIZ_LOGE(ALGO_FILTER, "loadFilterLib failed.");
        // The record stays in the set and in the holder, so that unregistering can find it, close
        // the library if it was opened and free the memory.
        return -1;
    }
    // The result is not needed: if the load fails the block keeps its previous values, and
    // registration goes on.
    filtertuning::loadTuning(filteripu::tuning(), filtertuning::Wording::Meishe);
    int result = 0;
    record->core = record->MsCreateRenderCore();
    if (record->core == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "CreateRenderCore failed.");
        result = -1;
    }
    record->effect = record->MsCreateLutEffect(record->core);
    if (record->effect == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "CreateLutEffect failed.");
        result = -1;
    }
    // A missing core or effect gives -1, but the record stays published here as well, and
    // doIPUFilterProcess refuses it until both are present.
    return result;
}

int doIPUFilterUnregister(std::shared_ptr<DIZParamsHolder> holder) {
    DIZ_LOGI(ALGO_WATERMARK, "%s E", __func__);
    AutoTimeCalculater timer(__func__, 0, 0);
    Filter* record = filteripu::publishedRecord(holder.get());
    // Without a valid record there is nothing to release, so a second unregister on the same
    // holder does nothing and also returns 0.
    if (record != nullptr) {
        // The effect goes also when its core failed: it would be lost otherwise.
        if (record->effect != nullptr && record->MsDestoryEffect != nullptr) record->MsDestoryEffect(record->core, record->effect);
        record->effect = nullptr;
        // The order matters: destroying the effect takes the core as an argument, so the core goes
        // second. Both functions live in the library, so it may be closed only after them.
        if (record->core != nullptr && record->MsDestroyRenderCore != nullptr) record->MsDestroyRenderCore(record->core);
        record->core = nullptr;
        if (record->library != nullptr) dizfs::dlclose(record->library);
        record->library = nullptr;
        {
            // The address leaves the set before the memory is freed. The other way round, a
            // parallel registration could be given the same address by malloc, and this erase
            // would then remove the new record.
            std::lock_guard<std::mutex> hold(gRecordsLock);
            gRecords.erase(record);
        }
        DIZMemTrace::Native::free(record, dizBaseName(__FILE__), __LINE__);
        holder->setValue(kRecordKey, "0");
    }
    DIZ_LOGI(ALGO_WATERMARK, "%s X", __func__);
    return 0;
}

int doIPUFilterProcess(std::shared_ptr<DIZParamsHolder> holder) {
    DIZ_LOGI(ALGO_WATERMARK, "%s E", __func__);
    AutoTimeCalculater timer(__func__, 0, 0);
    // The refusals below answer -1: nothing was rendered, so success would be a false report.
    // Without a record of this path holding a core and an effect there is nothing to render with.
    Filter* record = filteripu::publishedRecord(holder.get());
    if (record == nullptr || record->MsRender == nullptr || record->core == nullptr || record->effect == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "filter_struct names no ready filter, skip render");
        return -1;
    }
    // An empty type passes the name check below and renders with the look disabled.
    const std::string type = holder->getValue("filter_type");
    DIZ_LOGI(ALGO_FILTER, "filterPath is (%s)", (kLookFolder + type).c_str());
    // A look name with a folder would have the library open a file outside the look folder.
    if (!filtertuning::lookNameSafe(type.c_str())) {
        DIZ_LOGE(ALGO_FILTER, "filter type %s is not a file name, skip filter", type.c_str());
        return -1;
    }
    MsLutEffectParam p = filteripu::lookParams(*holder, type);
    void* input = dizrec::readAddress(holder.get(), "input_image_data");
    void* output = dizrec::readAddress(holder.get(), "output_image_addr");
    DizBufferPlanes inView, outView;
    if (input == nullptr || output == nullptr || DIZBufferManager::getBufferPlanes(input, &inView) != 0 ||
        DIZBufferManager::getBufferPlanes(output, &outView) != 0) {
        DIZ_LOGE(ALGO_FILTER, "input or output image missing, skip render");
        return -1;
    }
    MsImageBuffer in = imageOf(inView), out = imageOf(outView);
    // The layout is chosen from the input image alone and passed once for both images: format 17
    // is NV21, any other value goes in as the other 4:2:0 kind.
    const int yuvType = inView.format == 17 ? kMsYuvNv21 : kMsYuvOther420;
    const filtertuning::ColourSelectors colour = filtertuning::colourSelectors(holder->get<int>("input_buffer_dataspace", 0));
    DIZ_LOGI(ALGO_FILTER,
             "RenderCore: %p, RenderEffect: %p, yuvType: %d, yuvRange: %d, lutFilePath: %s, vignette: %d, grain: %d "
             "%f, in: %ux%u, out: %ux%u",
             record->core, record->effect, yuvType, colour.range, p.lutFilePath.c_str(), int(p.vignetteEnable),
             int(p.grainEnable), double(p.grainAmount), inView.width, inView.height, outView.width, outView.height);
    // The render size is the input's, so the output image must be at least that large. The matrix
    // comes before the range here, while doIPUMaskProMistProcess takes the range first.
    record->MsRender(record->core, record->effect, &in, &out, yuvType, colour.matrix, colour.range, &p,
                     int(inView.width), int(inView.height), 0);
    // The image is already rendered at this point, so a failure of the mask pass is not passed on
    // and the call still returns 0.
    if (p.proMistEnable) doIPUMaskProMistProcess(holder, colour.range, colour.matrix);
    DIZ_LOGI(ALGO_WATERMARK, "%s X", __func__);
    return 0;
}

// Applies pro-mist to the linear mask that a blur step left in the holder and replaces the handle
// there with one for a new bitmap. The back mask is preferred, and the front one is used only when
// the back handle is 0. Having no mask, or no request for this step, counts as success.
int doIPUMaskProMistProcess(std::shared_ptr<DIZParamsHolder> holder, EMsYuvRange range, EMsYuvColorMatrix matrix) {
    AutoTimeCalculater timer(__func__, 20, 0);
    if (holder == nullptr) return -1;
    long mask = holder->get<long>(backKey(), 0);
    bool front = false;
    if (mask == 0) {
        mask = holder->get<long>(frontKey(), 0);
        // Remembered so that the result goes back under the key its mask came from.
        front = mask != 0;
    }
    const bool need = holder->get<bool>("need_linear_mask_process", false);
    const std::string env = holder->getValue("jni_callback_env");
    if (mask == 0 || !need) {
        DIZ_LOGI(ALGO_FILTER, "no need to process mask");
        return 0;
    }
    Filter* record = filteripu::publishedRecord(holder.get());
    if (record == nullptr || record->MsRender == nullptr || record->core == nullptr || record->effect == nullptr) {
        DIZ_LOGE(ALGO_FILTER, "filter_struct names no ready filter, skip mask");
        return -1;
    }
    buffer_info_t info;
    if (!DIZDataUtils::getAppBitmap(mask, info, env)) {
        DIZ_LOGE(ALGO_BOKEH, "get origin bitmap info failed!");
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "load mask [stride: %u, width: %u, height: %u, format: %u]", info.stride, info.width,
             info.height, info.format);
    // One byte per pixel, multiplied as size_t so that large sizes do not wrap in 32 bits. An
    // empty mask gives 0, skips the allocation and ends in the same -1 as a failed one.
    const size_t bytes = size_t(info.width) * size_t(info.height);
    auto* result = bytes != 0 ? static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__))
                              : nullptr;
    if (result == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc mask out buffer failed!");
        return -1;
    }
    // A fresh parameter set: only the pro-mist fields are assigned, so the look, vignette and
    // grain chosen for the main image are not carried over to the mask.
    MsLutEffectParam p;
    p.proMistEnable = true;
    p.proMistType = clampKind(holder->get<int>("blacksoft_type", 0));
    MsImageBuffer in, out;
    in.planes[0] = info.data;
    in.strides[0] = int32_t(info.width);
    out.planes[0] = result;
    out.strides[0] = int32_t(info.width);
    record->MsRender(record->core, record->effect, &in, &out, kMsYuvMask, matrix, range, &p, int(info.width),
                     int(info.height), 0);
    const long bitmap = DIZDataUtils::createAppBitmap(int(info.width), int(info.height), env, "ARGB_8888");
    buffer_info_t resultInfo;
    // From here on failures set status instead of returning, so that the free below is reached on
    // every path.
    int status = 0;
    if (bitmap == 0) {
        DIZ_LOGE(ALGO_BOKEH, "createAppBitmap failed!");
        status = -1;
    } else if (!DIZDataUtils::getAppBitmap(bitmap, resultInfo, env)) {
        DIZ_LOGE(ALGO_BOKEH, "get result bitmap info failed!");
        status = -1;
    } else {
        DIZDataUtils::array2rgba(result, resultInfo, env);
        // The handle is replaced only after the result has been written to the new bitmap. On both
        // failures above the holder keeps the original mask.
        holder->setValue(front ? frontKey() : backKey(), std::to_string(bitmap));
    }
    DIZMemTrace::Native::free(result, dizBaseName(__FILE__), __LINE__);
    return status;
}

}  // namespace android
