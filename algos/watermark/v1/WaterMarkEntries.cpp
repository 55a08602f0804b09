// Entries of the capture watermark: adapters per caller type, scheduler estimates, the dump of a
// slogan image and the exported entry that fills a wrapper record.
#include <cstdio>
#include <cstring>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "VimoWaterMark.h"

namespace android {

// Indexed by caller type for the adapters. The slots from kWaterMarkSelectorSlot on are set to
// null on reset without a delete.
void* gWaterMarkAlgoWrapper[kWaterMarkSlotCount] = {};

namespace {

constexpr const char* kCostKey = "com.tavro.diz.params.watermark";
constexpr int32_t kDefaultEstimate = 3;
constexpr int32_t kMakeupExtraMb = 800;

struct WaterMarkCost {
    int32_t estimateTime = kDefaultEstimate;  // ms
    int32_t runTimeMemSize = 0;               // MB
};

// Holds the defaults until readCost finds a valid entry.
WaterMarkCost gWaterMarkCost;
int32_t gWaterMarkTimeEstimate = kDefaultEstimate;
int32_t gWaterMarkLastTime = kDefaultEstimate;
bool gWaterMarkMakeupUsed = false;

// Names of the adapters in the log lines, by caller type.
const char* adapterName(int callerType) {
    switch (callerType) {
        case kWaterMarkCallerRefBitmap: return "pRefVimoWaterMarkBitmap";
        case kWaterMarkCallerRefJpeg: return "pRefVimoWaterMarkJpeg";
        default: return "pVimoWaterMark";
    }
}

void readCost() {
    const void* value = nullptr;
    size_t count = 0;
    // The entry is taken whole or not at all: two 32-bit numbers, time first, memory second.
    // memcpy asks no alignment of the untyped pointer. On a miss the earlier figures stay, and
    // registering goes on.
    if (DIZJsonParser::getJsonMetadata(kCostKey, &value, &count, "") == 0 && value != nullptr && count == 2) {
        int32_t pair[2];
        std::memcpy(pair, value, sizeof(pair));
        gWaterMarkCost.estimateTime = pair[0];
        gWaterMarkCost.runTimeMemSize = pair[1];
        DIZ_LOGI(ALGO_WATERMARK, "estimateTime: %d, runTimeMemSize: %d", pair[0], pair[1]);
        // Set together, so the mean in watermarkGetInfoFunc yields the configured time: with 40 in
        // both, (40 + 40) / 2 = 40.
        gWaterMarkTimeEstimate = gWaterMarkLastTime = pair[0];
    } else {
        DIZ_LOGE(ALGO_WATERMARK, "get %s failed", kCostKey);
    }
}

void untrackAdapter(VimoWaterMark* adapter) {
    // The trace entry goes while the address still belongs to this adapter; after the delete
    // another object could be placed there.
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(adapter, __FILE__, __LINE__));
    delete adapter;
}

// New adapter in the caller type's slot, bound and initialised. A library that does not load
// or initialise leaves the slot empty and gives its status: the failure shows at register, and
// the next register binds afresh instead of finding a dead adapter in the slot.
int createAdapter(int callerType) {
    auto* adapter = new VimoWaterMark();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(adapter, sizeof(VimoWaterMark), __FILE__, __LINE__));
    DIZ_LOGI(ALGO_WATERMARK, "NEW %s: %p", adapterName(callerType), static_cast<void*>(adapter));
    int status = adapter->loadAlgoAPI(kWaterMarkLibPath, "VimoWaterMark");
    if (status != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "load %s failed, ret %d, callerType: %d", kWaterMarkLibPath, status, callerType);
        untrackAdapter(adapter);
        return status;
    }
    status = adapter->initAlgo(nullptr, 1);
    if (status != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "initAlgo failed, ret %d, callerType: %d", status, callerType);
        // The library is loaded by now and is unloaded through the adapter, so this has to come
        // before the adapter is deleted. The branch above skips it because the load itself failed.
        adapter->unLoadAlgoApi();
        untrackAdapter(adapter);
        return status;
    }
    // Stored last, so waterMarkAdapter cannot return an adapter that is not yet initialised.
    gWaterMarkAlgoWrapper[callerType] = adapter;
    return 0;
}

// Creates the adapter of a caller type unless its slot is held.
int registerSlot(int callerType) {
    // A held slot counts as success and keeps its adapter, even though it is logged as an error.
    // Registrations are not counted: two registers followed by one unregister leave the slot
    // empty.
    if (gWaterMarkAlgoWrapper[callerType] != nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "%s is not null %p", adapterName(callerType), gWaterMarkAlgoWrapper[callerType]);
        return 0;
    }
    return createAdapter(callerType);
}

}  // namespace

VimoWaterMark::~VimoWaterMark() = default;

VimoWaterMark* waterMarkAdapter(int callerType) {
    // The range test keeps the index inside the adapter slots, where the cast holds;
    // doWatermarkUnregister relies on it too before it writes to the slot. Null means either a bad
    // type or an empty slot.
    if (callerType < kWaterMarkCallerCapture || callerType > kWaterMarkCallerRefJpeg) return nullptr;
    return static_cast<VimoWaterMark*>(gWaterMarkAlgoWrapper[callerType]);
}

void setWaterMarkMakeupUsed(bool used) { gWaterMarkMakeupUsed = used; }

// Refreshes the cost figures, then binds the adapter for the caller type. An unknown type is
// logged and yields 0, so 0 is no proof that an adapter exists.
int doWatermarkRegister(AlgoProcessData* data, int callerType) {
    DIZ_LOGI(ALGO_WATERMARK, "doWatermarkRegister start, callerType: %d", callerType);
    if (data == nullptr) return -1;
    AutoMemCalculator memScope("watermark");
    DIZTraceScope trace("doWatermarkRegister");
    readCost();
    int result = 0;
    if (callerType == kWaterMarkCallerRefBitmap || callerType == kWaterMarkCallerRefJpeg) {
        // The reference adapters report through the reference register: a failed bind is no 0.
        result = doQuickWatermarkRegister(data, callerType);
    } else if (callerType == kWaterMarkCallerCapture) {
        result = registerSlot(callerType);
    } else {
        DIZ_LOGE(ALGO_WATERMARK, "callerType: %d is invalid", callerType);
    }
    DIZ_LOGI(ALGO_WATERMARK, "doWatermarkRegister finished!");
    return result;
}

int doQuickWatermarkRegister(AlgoProcessData* data, int callerType) {
    DIZ_LOGI(ALGO_WATERMARK, "doQuickWatermarkRegister, callerType: %d", callerType);
    if (callerType == kWaterMarkCallerRefJpeg) return registerSlot(callerType);
    // The bitmap adapter is bound when the quick JPEG version is 2 and the process switch is on.
    // Otherwise the answer is 0 with the slot untouched, and the defaults 1 and false give absent
    // parameters the same outcome. The JPEG type above needs no data.
    if (callerType != kWaterMarkCallerRefBitmap || data == nullptr || data->pParamsHolder == nullptr) return 0;
    DIZParamsHolder* h = data->pParamsHolder;
    if (h->get<int>("quick_jpeg_version", 1) != 2 || !h->get<bool>("quick_jpeg_watermark_process_in_diz", false))
        return 0;
    return registerSlot(callerType);
}

int doWatermarkUnregister(AlgoProcessData* /*data*/, int callerType) {
    DIZTraceScope trace("doWatermarkUnregister");
    DIZ_LOGI(ALGO_WATERMARK, "callerType: %d", callerType);
    VimoWaterMark* adapter = waterMarkAdapter(callerType);
    if (adapter != nullptr) {
        DIZ_LOGI(ALGO_WATERMARK, "DELETE %s: %p", adapterName(callerType), static_cast<void*>(adapter));
        // Order matters: the algorithm is shut down while its library is still loaded, the library
        // goes next, then the object, and the slot is cleared so that a second unregister finds
        // nothing to delete.
        adapter->uninitAlog(nullptr);
        adapter->unLoadAlgoApi();
        untrackAdapter(adapter);
        gWaterMarkAlgoWrapper[callerType] = nullptr;
    }
    DIZ_LOGI(ALGO_WATERMARK, "watermark Unregister finsh!, callerType: %d", callerType);
    return 0;
}

int watermarkRegister(AlgoProcessData* data) { return doWatermarkRegister(data, kWaterMarkCallerCapture); }

int watermarkUnregister(AlgoProcessData* data) { return doWatermarkUnregister(data, kWaterMarkCallerCapture); }

int watermarkGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gWaterMarkTimeEstimate = (gWaterMarkTimeEstimate + gWaterMarkLastTime) / 2;
    info->processTimeEstimate = gWaterMarkTimeEstimate;
    // In MB: a configured 500 becomes 1300 while the makeup flag is set.
    info->runTimeMemSize = gWaterMarkCost.runTimeMemSize + (gWaterMarkMakeupUsed ? kMakeupExtraMb : 0);
    return 0;
}

int watermarkCancel(AlgoProcessData* /*data*/) { return 0; }

int watermarkRefRegister(AlgoProcessData* data) {
    // A failure here ends the call before the JPEG adapter is tried; a bitmap adapter that was not
    // asked for gives 0 and lets it continue.
    const int result = doWatermarkRegister(data, kWaterMarkCallerRefBitmap);
    if (result != 0) return result;
    return doWatermarkRegister(data, kWaterMarkCallerRefJpeg);
}

int watermarkRefUnregister(AlgoProcessData* data) {
    doWatermarkUnregister(data, kWaterMarkCallerRefBitmap);
    doWatermarkUnregister(data, kWaterMarkCallerRefJpeg);
    return 0;
}

std::string getCallerTag(int callerType) {
    switch (callerType) {
        case kWaterMarkCallerRefBitmap: return "ref_bitmap";
        case kWaterMarkCallerRefJpeg: return "ref_jpeg";
        default: return "capture";
    }
}

int dumpWaterMarkImage(WaterMarkImage* image, int index, int callerType) {
    if (image == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "input image is null");
        return -1;
    }
    const char* ext = nullptr;
    switch (image->format) {
        case kWmImageNv21: ext = ".nv21"; break;
        case kWmImageNv12: ext = ".nv12"; break;
        case kWmImageP010: ext = ".p010"; break;
        default:
            DIZ_LOGE(ALGO_WATERMARK, "format not expected!");
            return -1;
    }
    // imageSize is the size of the alpha plane, and the rest of the buffer holds the picture:
    // 25000 bytes with imageSize 10000 leave 15000. Widening to 64 bits first lets a total that is
    // too small turn negative and be refused below.
    const int64_t planeBytes = int64_t(image->imageBufferSize) - image->imageSize;
    // An image without its planes or with sizes that do not add up is refused, not read.
    if (image->planes[0].data == nullptr || image->planes[2].data == nullptr || planeBytes < 0 || image->imageSize < 0) {
        DIZ_LOGE(ALGO_WATERMARK, "slogan image %d has no planes to dump", index);
        return -1;
    }
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    const std::string tag = getCallerTag(callerType);
    const std::string dir = DIZDump::getDumpPath() + "watermark/";
    DIZDump::createDumpDirectory(dir);
    char name[128];
    snprintf(name, sizeof(name), "%sIMG%s_%ux%u_%d_%s%s", dir.c_str(), stamp, unsigned(image->imageWidth),
             unsigned(image->imageHeight), index, tag.c_str(), ext);
    // Written as one run from plane 0, which needs luma and chroma to lie next to each other in
    // memory.
    DIZDump::dumpImage(name, image->planes[0].data, size_t(planeBytes));
    // Same stamp and index as the picture, so the two files can be matched.
    snprintf(name, sizeof(name), "%sIMG%s_%ux%u_%d_alpha_%s%s", dir.c_str(), stamp, unsigned(image->imageWidth),
             unsigned(image->imageHeight), index, tag.c_str(), ".gray");
    DIZDump::dumpImage(name, image->planes[2].data, size_t(image->imageSize));
    return 0;
}

void waterMarkResetForTest() {
    // The adapters go through the normal unregister, which does not read its data argument, so
    // null will do.
    for (int t = kWaterMarkCallerCapture; t <= kWaterMarkCallerRefJpeg; ++t) doWatermarkUnregister(nullptr, t);
    for (int s = kWaterMarkSelectorSlot; s < kWaterMarkSlotCount; ++s) gWaterMarkAlgoWrapper[s] = nullptr;
    gWaterMarkCost = WaterMarkCost();
    gWaterMarkTimeEstimate = gWaterMarkLastTime = kDefaultEstimate;
    gWaterMarkMakeupUsed = false;
}

}  // namespace android

// C linkage keeps the symbol name unmangled for a lookup by name.
extern "C" void DizAlgoFuncEntry(AlgoWrapper* wrapper, int algoType) {
    if (wrapper == nullptr) return;
    // The type word is written with its padding, as the host's record holds it.
    const int64_t type = algoType;
    std::memcpy(static_cast<void*>(wrapper), &type, sizeof(type));
    wrapper->registerFunc = android::watermarkRegister;
    wrapper->unregister = android::watermarkUnregister;
    wrapper->process = android::watermarkProcess;
    wrapper->getInfo = android::watermarkGetInfoFunc;
}
