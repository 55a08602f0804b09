// The depth segmentation engine: the multi-class segmentation SDK opened at run time, its model
// file, and the 640 x 480 class mask of the main frame handed to the depth computation.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/v0/bokeh/VimvAridoEngines.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

namespace {

constexpr const char* kSdk = "/odm/lib64/libIxoSegMultiSdk.so";
constexpr const char* kModel2 = "/odm/etc/camera/ixosegbase/ixosegmulti_2_model.data";
constexpr const char* kModel5 = "/odm/etc/camera/ixosegbase/ixosegmulti_5_model.data";
constexpr const char* kModelDir = "/odm/etc/camera/ixvaridoseg";
constexpr int32_t kMaskFormat = 3;

using GetFunctions = int (*)(void* table, int size, int major, int minor, int patch);

// __FILE__ and __LINE__ expand inside these helpers, so the tracer books each block under the
// helper's line and not under the caller's. Blocks from trackedAlloc must go back through
// trackedFree.
void* trackedAlloc(size_t size) { return DIZMemTrace::Native::malloc(size, dizBaseName(__FILE__), __LINE__); }
void trackedFree(void* p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
}

// The engine owns the model bytes, and const_cast is needed because the configuration holds them
// as const. Clearing the pointer makes a second call harmless, since trackedFree ignores null.
void freeModel(depth_ixo_seg_engine* e) {
    trackedFree(const_cast<uint8_t*>(e->config.modelData));
    e->config.modelData = nullptr;
    e->config.modelSize = 0;
}

// Drops the pointers that came from the library together with its handle. Release sdkHandle
// beforehand, because it is lost here.
void closeSdk(depth_ixo_seg_engine* e) {
    if (e->libHandle != nullptr) dizfs::dlclose(e->libHandle);
    e->libHandle = nullptr;
    e->sdkHandle = nullptr;
    e->getFunctions = nullptr;
}

// Reads the model into the configuration; false when the file cannot be opened.
bool readModel(depth_ixo_seg_engine* e, bool twoClasses) {
    DIZ_LOGI(ALGO_BOKEH, "model %d", twoClasses ? 2 : 5);
    FILE* file = dizfs::fopen(twoClasses ? kModel2 : kModel5, "rb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Can't open model!");
        return false;
    }
    e->config.classNum = twoClasses ? 2 : 5;
    // The size stays -1 if the seek fails, so a failed seek, a failed ftell and an empty file all
    // end in the branch that allocates nothing.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::rewind(file);
    auto* data = size >= 1 ? static_cast<uint8_t*>(trackedAlloc(static_cast<size_t>(size))) : nullptr;
    if (data == nullptr) {
        // The size is held to the int32 maximum because the log format takes an int.
        const int shown = size > 0x7fffffffL ? 0x7fffffff : static_cast<int>(size);
        DIZ_LOGE(ALGO_BOKEH, " malloc fail! model_size is %d", shown);
    } else {
        const size_t got = std::fread(data, 1, static_cast<size_t>(size), file);
        DIZ_LOGD(ALGO_BOKEH, " fread ret is %d", static_cast<int>(got));
        e->config.modelData = data;
        // Stores the bytes actually read, not the file size, so a short read does not make the SDK
        // look at unfilled memory.
        e->config.modelSize = static_cast<int64_t>(got);
    }
    std::fclose(file);
    e->config.modelDir = kModelDir;
    return true;
}

// Turns the rotation the other way round, 360 minus the angle, so 90 becomes 270 while 180 stays.
// Anything else, such as 45 or -90, becomes 0.
int sdkOrientation(int32_t degrees) {
    switch (degrees) {
        case 90: return 270;
        case 180: return 180;
        case 270: return 90;
        default: return 0;
    }
}

// The debug switch that takes the segmentation out of the parallel generation's captures.
bool segBypassed() { return bokehPropInt(BokehProp::BypassMultiseg) == 1; }

}  // namespace

// Brings the engine up in dependent steps: model file, library, function table, then the SDK
// handle. Each failure after the model is read undoes the earlier steps before returning -1, so a
// new step needs the same cleanup in its error branch.
int bokehDepthIxoSegLoadLibraryAndInit(depth_ixo_seg_engine* e, const IxoSegCalls& calls) {
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    const bool twoClasses = bokehPropInt(BokehProp::SegModel) != 0;
    const int logLevel = bokehPropInt(BokehProp::SegLogLevel);
    // Both conditions are needed: the caller must allow the bypass and the property must be 1.
    // This comes before any resource is taken, so there is nothing to undo.
    if (calls.bypassable && segBypassed()) {
        DIZ_LOGE(ALGO_BOKEH, "bypass ixoseg");
        return -1;
    }
    // A model file that cannot be opened gives 0, not -1, and the SDK is not loaded. A 0 therefore
    // does not prove that a handle exists, which is why bokehDepthIxoSegProcess tests sdkHandle
    // itself.
    if (!readModel(e, twoClasses)) return 0;
    // RTLD_NODELETE keeps the library mapped after dlclose, so its code and static data survive an
    // unload and are reused by the next load.
    e->libHandle = dizfs::dlopen(kSdk, RTLD_LAZY | RTLD_NODELETE);
    if (e->libHandle == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_BOKEH, "load IxoSegBase failed! reason = %s", why != nullptr ? why : "");
        freeModel(e);  // nothing stays behind a failed load
        return -1;
    }
    e->getFunctions = dizfs::dlsym(e->libHandle, "_ixo_segbase_sdk_get_funcstions");
    if (e->getFunctions == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "ixo_segbase_sdk_get_funcstions not found!");
        closeSdk(e);
        freeModel(e);
        return -1;
    }
    // The getter fills as many entries as the generation's table holds (the parallel one has a
    // seventh, unused); the engine keeps the six it calls.
    void* table[7] = {};
    // Guards the memcpy below against reading past the table. The byte count given to the getter,
    // calls.tableBytes, must likewise not exceed the seven pointers.
    static_assert(sizeof(table) >= sizeof(e->funcs), "the engine's entries fit the table");
    int rc = reinterpret_cast<GetFunctions>(e->getFunctions)(table, calls.tableBytes, 2, 0, calls.patch);
    std::memcpy(static_cast<void*>(&e->funcs), table, sizeof(e->funcs));
    // Create, release and segment are required, so a getter that succeeds without them is turned
    // into a failure and shares its cleanup. The version and log-level entries are optional and
    // tested where they are used.
    if (rc == 0 && (e->funcs.create == nullptr || e->funcs.release == nullptr || e->funcs.segment == nullptr)) rc = -1;
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "ixoGetFunctions failed! rc: %d", rc);
        closeSdk(e);
        freeModel(e);
        return -1;
    }
    if (e->funcs.version != nullptr) {
        const char* text = e->funcs.version();
        DIZ_LOGI(ALGO_BOKEH, "version: %s", text != nullptr ? text : "");
    }
    if (e->funcs.setLogLevel != nullptr) e->funcs.setLogLevel(logLevel);
    e->sdkHandle = nullptr;
    // The SDK gets a copy, so anything it writes into the record leaves the engine's modelData
    // pointer intact for freeModel. The model bytes themselves are shared, not duplicated.
    IxoSegConfig config = e->config;
    rc = e->funcs.create(&config, &e->sdkHandle);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "ixoGetFunctions failed! rc: %d", rc);
        closeSdk(e);
        freeModel(e);
        return -1;
    }
    return 0;
}

// The handle is released first, while the library is open and the model is still in memory. A
// failed release is logged and does not stop the rest. Null checks along the way let this run on
// an engine that was only partly set up.
int bokehDepthIxoSegUnloadLibraryAndUninit(depth_ixo_seg_engine* e) {
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    if (e->sdkHandle != nullptr && e->funcs.release != nullptr) {
        const int rc = e->funcs.release(e->sdkHandle);
        if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "ixo release handle failed! rc: %d", rc);
    }
    closeSdk(e);
    freeModel(e);
    trackedFree(e->mask);
    e->mask = nullptr;
    return 0;
}

// Runs one segmentation of e->input and leaves the result in e->mask. On -1 the mask record is not
// filled in, so read it only after a return of 0.
int bokehDepthIxoSegProcess(depth_ixo_seg_engine* e, const IxoSegCalls& calls) {
    if (e == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    const int orientation = sdkOrientation(e->orientation);
    DIZ_LOGI(ALGO_BOKEH, "orientation: %d, %d", e->orientation, orientation);
    // The record is allocated once and reused by later calls. It comes before the bypass test
    // because the bypass path fills it too; a failed allocation is caught on each path below.
    if (e->mask == nullptr) e->mask = static_cast<image_data_t*>(trackedAlloc(sizeof(image_data_t)));
    if (calls.bypassable && segBypassed()) {
        DIZ_LOGE(ALGO_BOKEH, "bypass ixoseg");
        if (e->mask == nullptr) return -1;
        // A bypass counts as success and yields a record with no plane and zero size, so consumers
        // must expect a null Y after a return of 0.
        std::memset(static_cast<void*>(e->mask), 0, sizeof(image_data_t));
        e->mask->imageFormat = kMaskFormat;
        return 0;
    }
    if (e->input == nullptr || e->sdkHandle == nullptr || e->funcs.segment == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments");
        return -1;
    }
    const image_data_t& in = *e->input;
    auto* maskA = static_cast<uint8_t*>(trackedAlloc(kIxoSegMaskBytes));
    auto* maskB = static_cast<uint8_t*>(trackedAlloc(kIxoSegMaskBytes));
    // Testing after all the allocations lets one branch free whichever planes succeeded, since
    // trackedFree accepts null.
    if (e->mask == nullptr || maskA == nullptr || maskB == nullptr) {
        trackedFree(maskA);
        trackedFree(maskB);
        return -1;
    }
    IxoSegImage input{};
    input.height = in.height;
    input.width = in.width;
    input.scanline = in.scanline;
    input.stride = in.stride;
    input.type = 0;
    input.orientation = orientation;
    input.plane0 = in.Y;
    // Sizes held in 64 bits: no frame geometry overflows them.
    input.plane0Size = calls.imageBytesOfSize ? static_cast<int64_t>(in.width) * in.height * 3 / 2
                                              : static_cast<int64_t>(in.stride) * in.scanline * 3 / 2;
    IxoSegImage output{};
    output.height = kIxoSegMaskHeight;
    output.width = kIxoSegMaskWidth;
    output.scanline = kIxoSegMaskHeight;
    output.stride = kIxoSegMaskWidth;
    output.type = 13;
    output.orientation = orientation;
    output.plane0 = maskA;
    output.plane0Size = kIxoSegMaskBytes;
    output.plane1 = maskB;
    output.plane1Size = kIxoSegMaskBytes;
    DIZ_LOGE(ALGO_BOKEH, "segment_image start");
    const int rc = e->funcs.segment(e->sdkHandle, &input, &output, 1);
    DIZ_LOGE(ALGO_BOKEH, "segment_image end");
    // The second plane is needed just for the call and is dropped on success and failure alike.
    // The first is freed on failure or becomes mask.Y below.
    trackedFree(maskB);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "ixo seg process failed, return. rc: %d", rc);
        trackedFree(maskA);
        return -1;
    }
    image_data_t& mask = *e->mask;
    // Clears the metadata and any fields of an earlier result that are not assigned below, so
    // nothing from a previous frame shows through.
    std::memset(static_cast<void*>(&mask), 0, sizeof(mask));
    mask.imageFormat = kMaskFormat;
    mask.width = kIxoSegMaskWidth;
    mask.height = kIxoSegMaskHeight;
    mask.stride = kIxoSegMaskWidth;
    mask.scanline = kIxoSegMaskHeight;
    mask.Y = maskA;
    return 0;
}

}  // namespace android
