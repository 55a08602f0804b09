// MIPI RAW10 unpack: which frames the host's converter unpacks, pre-sent frames taken over, the
// motion-map copy, the raw-to-raw path and the application's image list.
#include "unpackmipiraw/VimoUnpackMipiRaw.h"

#include <cutils/properties.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZBufferPool.h"
#include "DIZCaptureSteps.h"
#include "DIZCmdThread.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "dizcommon/DIZRecordRelease.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr int kSlots = AlgoProcessData::kMaxBuffers;
constexpr const char* kPreUnpackedKey = "is_preUnpacked";

// The "is_preUnpacked" array is read, changed and stored back by the pre-send unpacks of one
// request, which the host may run at once: one lock per request (striped by address).
std::mutex& preUnpackedLock(const AlgoProcessData* data) {
    static std::array<std::mutex, 16> locks;
    return locks[std::hash<const void*>()(data) % locks.size()];
}

void readPreUnpacked(AlgoProcessData* data, bool (&flags)[kSlots]) {
    std::fill(std::begin(flags), std::end(flags), false);
    std::lock_guard<std::mutex> lock(preUnpackedLock(data));
    data->pParamsHolder->getArray<bool>(kPreUnpackedKey, flags, kSlots);
}

int frameCount(const AlgoProcessData* data) { return std::clamp(data->frameNum, 0, kSlots); }

// Entries of the request's image list whose buffer is one of the request's frames (with the AIDL
// flag the slot's second buffer counts too), in their order.
std::vector<image_info_t> requestImages(AlgoProcessData* data, bool aidl) {
    std::vector<image_info_t> kept;
    for (const image_info_t& image : data->imageInfoList) {
        for (int i = 0; i < frameCount(data); ++i) {
            const DIZBufferInfo& slot = data->dizInputBuff[i];
            if (image.imageBuffer == slot.imageBuffer || (aidl && image.imageBuffer == slot.tdataBuffer)) {
                kept.push_back(image);
                break;
            }
        }
    }
    return kept;
}

// Pre-sent RAW16 frames take their slots' places; a slot whose frame is missing or was not marked
// unpacked has its flag cleared, so the conversion below unpacks it.
void takeOverPreSent(AlgoProcessData* data, bool (&flags)[kSlots]) {
    const size_t n = std::min<size_t>(data->preSendFrameInfos.size(), kSlots);
    for (size_t k = 0; k < n; ++k) {
        PreSendFrameInfo& entry = data->preSendFrameInfos[k];
        const int s = entry.slotIndex;
        if (s < 0 || s >= kSlots) {
            DIZ_LOGE(LOGIC, "preSendFrameInfos[%zu] names slot %d, outside 0..%d: skipped", k, s, kSlots - 1);
            continue;
        }
        if (entry.imagePtr == nullptr || !flags[s]) {
            DIZ_LOGE(LOGIC, "idx:%d, preSendframeptr: %p, could pre to raw16 fail!", s, entry.imagePtr);
            flags[s] = false;
            continue;
        }
        DIZBufferInfo& slot = data->dizInputBuff[s];
        DIZ_LOGI(LOGIC,
                 "raw16: param->preSendFrameInfos[%zu].imagePtr:%p will replace param->dizInputBuff[%d].imageBuffer:%p",
                 k, entry.imagePtr, s, slot.imageBuffer);
        if (slot.imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(slot.imageBuffer, dizBaseName(__FILE__), __LINE__);
        slot.imageBuffer = entry.imagePtr;
        slot.format = DIZ_FMT_RAW16;
    }
}

bool motionMapWanted(AlgoProcessData* data) {
    int debug = 0;
    if (g_PropEnableFlag) {
        char value[PROPERTY_VALUE_MAX] = {};
        if (property_get("persist.camera.facerestore.candid.photo.debug", value, "0") > 0) debug = std::atoi(value);
    }
    const void* table = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.facerestore.candid.photo.enable", &table, &count, "");
    bool enabled = false;
    const uint32_t mode = static_cast<uint32_t>(data->capMode);
    if (table != nullptr && count > mode) {
        const int32_t e = static_cast<const int32_t*>(table)[mode];
        DIZ_LOGD(LOGIC, "capMode:[%d] = %d", int(mode), e);
        enabled = e != 0;
    }
    return enabled || debug != 0;
}

// The base frame's motion map into the request, when the frame saw motion.
void copyMotionMap(AlgoProcessData* data, int base) {
    if (base < 0 || base >= kSlots) {
        DIZ_LOGE(LOGIC, "ref_frame_index %d outside 0..%d: no motion map", base, kSlots - 1);
        return;
    }
    camera_metadata* meta = data->logicMeta[base];
    void* motion = nullptr;
    bool moved = false;
    if (meta != nullptr && DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.qti.stats_control.motion_detected",
                                                    &motion) == 0 && motion != nullptr) {
        int32_t m = 0;
        std::memcpy(&m, motion, sizeof(m));
        moved = m >= 1 && m <= 4;
    }
    void* map = nullptr;
    size_t size = 0;
    if (meta == nullptr ||
        DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.motionmap.info", &map, &size) != 0 || size == 0)
        map = nullptr;
    if (map == nullptr) {
        DIZ_LOGE(LOGIC, "get com.tavro.motionmap.info is null, data is %p", map);
        return;
    }
    if (!moved) return;
    if (data->motionMapCopy != nullptr) {
        DIZMemTrace::Native::free(data->motionMapCopy, dizBaseName(__FILE__), __LINE__);
        data->motionMapCopy = nullptr;
        data->motionMapSize = 0;
    }
    void* copy = DIZMemTrace::Native::malloc(size, dizBaseName(__FILE__), __LINE__);
    if (copy == nullptr) {
        DIZ_LOGE(LOGIC, "motion map copy of %zu bytes not allocated", size);
        return;
    }
    std::memcpy(copy, map, size);
    data->motionMapCopy = copy;
    data->motionMapSize = int32_t(size);
    DIZ_LOGI(LOGIC, "copy motionmap from meta of baseindex: %d", base);
}

// Every slot not unpacked on arrival is unpacked by the host's converter.
void unpackSlots(AlgoProcessData* data, const bool (&flags)[kSlots]) {
    DizBufferDesc real;
    real.reset();
    real.width = real.height = 0xFFFFFFFFu;
    updateToRealBufSize(data, real);
    for (int i = 0; i < frameCount(data); ++i) {
        if (flags[i]) continue;
        void*& buffer = data->dizInputBuff[i].imageBuffer;
        buffer = DIZFormatConverter::unpackOneImage(buffer, true, int(real.width), int(real.height));
    }
    DIZBufferPool::getInstance()->clearIdleBuffers();
}

void tellApplication(void* callback, std::vector<image_info_t>& images) {
    if (callback == nullptr || images.empty()) return;
    std::vector<callback_data_t> records(1);
    stepwords::setCallbackImageList(records[0], &images);
    std::vector<params_key_value_t> params;
    reinterpret_cast<DIZDataCallback>(callback)(6, records, nullptr, params);
}

struct PriorityScope {
    PriorityScope() : saved(DIZCmdThread::getPriority()) { DIZCmdThread::setPriority(-20); }
    ~PriorityScope() { DIZCmdThread::setPriority(saved); }
    PriorityScope(const PriorityScope&) = delete;
    PriorityScope& operator=(const PriorityScope&) = delete;
    int saved;
};

}  // namespace

int unpackMipiRawPreSendProcess(AlgoProcessData* data, int index) {
    if (data == nullptr || data->pParamsHolder == nullptr) return -1;
    if (index < 0 || size_t(index) >= data->preSendFrameInfos.size()) {
        DIZ_LOGE(LOGIC, "preSendFrameNum: %d > preSendFrameNums: %lu, could not support preSendframe!", index,
                 static_cast<unsigned long>(data->preSendFrameInfos.size()));
        return -1;
    }
    PreSendFrameInfo& entry = data->preSendFrameInfos[size_t(index)];
    const int s = entry.slotIndex;
    if (s < 0 || s >= kSlots) {
        DIZ_LOGE(LOGIC, "preSendFrameInfos[%d] names slot %d, outside 0..%d: not unpacked", index, s, kSlots - 1);
        return -1;
    }
    void* old = entry.imagePtr;
    entry.imagePtr = DIZFormatConverter::unpackOneImage(old, false, -1, -1);
    if (entry.imagePtr == old) {
        entry.imagePtr = nullptr;
        DIZ_LOGE(LOGIC, "preUnpack fail!");
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(preUnpackedLock(data));
        bool flags[kSlots] = {};
        DIZParamsHolder& p = *data->pParamsHolder;
        p.getArray<bool>(kPreUnpackedKey, flags, kSlots);
        flags[s] = true;
        p.setArray<bool>(kPreUnpackedKey, flags, kSlots);
    }
    DIZ_LOGI(LOGIC, "unpack preInfo[%d], curFrameIndex:%d, outptr:%p", index, s, entry.imagePtr);
    return 0;
}

int unpackMipiRawProcess(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return -1;
    if (isAllRaw16(data)) {
        DIZ_LOGI(LOGIC, "All input buffer is raw16, no need to unpack");
        return 0;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    if (p.get<int>("image_format", 0) != DIZ_FMT_RAW10) return 0;
    const bool aidl = p.get<int>("process_aidl_bpc", 0) != 0;
    void* callback = dizrec::readAddress(&p, "jni_custom_data_callback_ptr");
    std::vector<image_info_t> images = requestImages(data, aidl);

    PriorityScope priority;
    AutoTimeCalculater timer("unpackMipiRawProcess", 20, 0);
    DIZTraceScope trace("unpackMipiRawProcess");
    DIZ_LOGI(LOGIC, "unpackMipiRawProcess, processAidlBpc: %d", aidl ? 1 : 0);

    bool flags[kSlots];
    readPreUnpacked(data, flags);
    if (!data->preSendFrameInfos.empty() && !p.get<bool>("preSendFrame_disable", false)) takeOverPreSent(data, flags);
    const int base = p.get<int>("ref_frame_index", 0);
    if (motionMapWanted(data)) copyMotionMap(data, base);

    if (aidl) {
        const int r = r2rProcess(data);
        if (r != 0) return r;
    } else {
        unpackSlots(data, flags);
    }
    tellApplication(callback, images);
    return 0;
}

int unpackMipiRawProcessItf(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return -1;
    const int type = data->pParamsHolder->get<int>(glue::processTypeKey(), 0);
    if (type == 0) return unpackMipiRawProcess(data);
    if (type < 0) {
        DIZ_LOGE(LOGIC, "pre unpack index is negtive!");
        return -1;
    }
    if (data->pParamsHolder->get<bool>("preSendFrame_disable", false)) return -1;
    return unpackMipiRawPreSendProcess(data, type - 1);
}

int unpackMipiRawGetInfo(AlgoInfoData*) { return 0; }

}  // namespace android
