// Frame copies of a capture request and the copy-frame, copy-group, release and notify steps.
#include "DIZFrameCopy.h"

#include <cutils/properties.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureModeManager.h"
#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

constexpr int kSlots = AlgoProcessData::kMaxBuffers;
constexpr uint64_t kAllocUsage = 0x20003;    // software read often, camera write
constexpr uint64_t kUsageRead = 3;           // software read often
constexpr uint64_t kUsageWrite = 48;         // software write often
constexpr uint64_t kUsageReadWrite = 51;     // software read and write often
constexpr uint32_t kFormatRaw16 = 32;
constexpr uint32_t kFormatRaw10 = 37;
constexpr int kOperationModeDefault = 0x8011;
constexpr int kOperationModeTele = 0x8010;
constexpr int kGroupCopyCaller = 4;  // callerKind of the copy-group tasks

const char* const kFile = dizBaseName(__FILE__);

bool validSlot(long long index) { return index >= 0 && index < kSlots; }

bool isRawFormat(uint32_t format) { return format == kFormatRaw16 || format == kFormatRaw10; }

// One locked buffer; unlocks on unlock() or at the end of its scope.
class LockedPlanes {
public:
    LockedPlanes(void* buffer, uint64_t usage) : mBuffer(buffer) {
        if (buffer == nullptr) return;
        params_list_t attrs(1);
        if (camDizBufferLockPlanes(buffer, &mPlanes, usage, -1, attrs) == 0) {
            mLocked = true;
        }
    }
    ~LockedPlanes() { unlock(); }
    LockedPlanes(const LockedPlanes&) = delete;
    LockedPlanes& operator=(const LockedPlanes&) = delete;

    bool ok() const { return mLocked && mPlanes.planes[0].data != nullptr; }
    DizBufferPlanes& planes() { return mPlanes; }
    void unlock() {
        if (!mLocked) return;
        params_list_t attrs(1);
        camDizBufferUnlock(mBuffer, nullptr, attrs);
        mLocked = false;
    }

private:
    void* mBuffer;
    bool mLocked = false;
    DizBufferPlanes mPlanes;
};

void releaseBuffer(void*& buffer, int line) {
    if (buffer == nullptr) return;
    DIZMemTrace::HardwareBuff::release(buffer, kFile, line);
    buffer = nullptr;
}

void freeMeta(camera_metadata*& meta, int line) {
    if (meta == nullptr) return;
    DIZMemTrace::Native::free(meta, kFile, line);
    meta = nullptr;
}

// What a slot owns: both buffers and both metadata entries (not the face block's per-frame
// entry, which belongs to face information); used before a slot of the copy record is refilled.
void releaseSlot(AlgoProcessData* data, int index) {
    if (data == nullptr || !validSlot(index)) return;
    releaseBuffer(data->dizInputBuff[index].imageBuffer, __LINE__);
    releaseBuffer(data->dizInputBuff[index].tdataBuffer, __LINE__);
    freeMeta(data->logicMeta[index], __LINE__);
    freeMeta(data->physicMeta[index], __LINE__);
}

// Gives slot dst of `to` fresh copies of the metadata of slot src of `from`; a source
// without metadata leaves the slot without it.
void copySlotMetadata(AlgoProcessData* to, int dst, AlgoProcessData* from, int src) {
    freeMeta(to->logicMeta[dst], __LINE__);
    freeMeta(to->physicMeta[dst], __LINE__);
    camera_metadata* logic = from->logicMeta[src];
    camera_metadata* physic = from->physicMeta[src];
    to->logicMeta[dst] = logic != nullptr ? DIZMetadata::copyMetadata(logic) : nullptr;
    to->physicMeta[dst] = physic != nullptr ? DIZMetadata::copyMetadata(physic) : nullptr;
}

// Where the tdata buffer of a copied frame comes from.
int tdataSourceSlot(const DIZBufferInfo* slots, int src, int featureType) {
    switch (featureType) {
        case 50: case 61: case 62: case 66: case 73: case 74: case 77: case 78: case 79: {
            // Paired slots: the tdata buffer may sit on either member.
            const int odd = src | 1;
            const int even = src & ~1;
            if (slots[odd].tdataBuffer != nullptr) return odd;
            if (slots[even].tdataBuffer != nullptr) return even;
            return odd;
        }
        default:
            return src;
    }
}

// Decided once per copy: the allocation and the copy must agree.
bool needQuadToBinning(AlgoProcessData* data, bool platformTest, uint32_t format) {
    bool binning = DIZCropUtils::isNeedQuadToBinning(data);
    if (binning && platformTest) binning = getPlatform() == 1;
    if (binning && !isRawFormat(format)) {
        DIZ_LOGE(LOGIC, "quad to binning asked for format %u, copying without binning", format);
        binning = false;
    }
    return binning;
}

// Allocates *out like `src` (halved when binning), locks both and copies. On any failure
// *out is released and null again. Returns 0, the allocation's status or -1.
int copyImageBuffer(void* src, void** out, AlgoProcessData* data, bool platformTest, uint64_t srcUsage,
                    uint64_t dstUsage, int srcIdx, int dstIdx) {
    params_list_t attrs(1);
    DizBufferDesc desc;
    if (camDizBufferDesc(src, &desc, attrs) != 0) {
        DIZ_LOGE(LOGIC, "imageBuffer %p: no description, copy failed", src);
        return kFrameCopyFailed;
    }
    const bool binning = needQuadToBinning(data, platformTest, desc.format);
    const uint32_t width = binning ? desc.width >> 1 : desc.width;
    const uint32_t height = binning ? desc.height >> 1 : desc.height;
    *out = nullptr;
    int status = DIZMemTrace::HardwareBuff::allocate(width, height, desc.format, out, kAllocUsage,
                                                     binning ? "QBCCopy" : "normalCopy", kFile, __LINE__);
    if (status != 0 || *out == nullptr) {
        DIZ_LOGE(LOGIC, "allocate %ux%u format %u failed: %d", width, height, desc.format, status);
        *out = nullptr;
        return status != 0 ? status : kFrameCopyFailed;
    }

    LockedPlanes srcLock(src, srcUsage);
    LockedPlanes dstLock(*out, dstUsage);
    if (!srcLock.ok() || !dstLock.ok()) {
        DIZ_LOGE(LOGIC, "lock failed: src %p %s, dst %p %s", src, srcLock.ok() ? "ok" : "failed", *out,
                 dstLock.ok() ? "ok" : "failed");
        srcLock.unlock();
        dstLock.unlock();
        releaseBuffer(*out, __LINE__);
        return kFrameCopyFailed;
    }
    DizBufferPlanes& s = srcLock.planes();
    DizBufferPlanes& d = dstLock.planes();
    DIZ_LOGI(LOGIC, "srcbufferPlanes.width: %d, srcbufferPlanes.height: %d, dstbufferPlanes.width: %d, "
             "dstbufferPlanes.height: %d", s.width, s.height, d.width, d.height);

    if (binning) {
        int rc;
        if (s.format == kFormatRaw10) {
            rc = DIZFormatConverter::quad2binningRaw10(s.planes[0].data, d.planes[0].data, s.width, s.height,
                                                       s.planes[0].rowStride, d.width, d.height,
                                                       d.planes[0].rowStride);
        } else {
            rc = DIZFormatConverter::quad2binning(s.planes[0].data, d.planes[0].data, s.width, s.height,
                                                  s.planes[0].rowStride / 2, d.width, d.height,
                                                  d.planes[0].rowStride / 2);
        }
        if (rc != 0) {
            DIZ_LOGE(LOGIC, "quad to binning failed: %d (format %u, %ux%u)", rc, s.format, s.width, s.height);
            srcLock.unlock();
            dstLock.unlock();
            releaseBuffer(*out, __LINE__);
            return kFrameCopyFailed;
        }
        if (data != nullptr && data->pParamsHolder != nullptr) {
            data->pParamsHolder->set<bool>("raw_remosaic_done", true);
        }
    } else {
        copyBufferPlanes(s, d);
    }
    DIZ_LOGI(LOGIC, "copy imagebuffer[%d] to imagebuffer[%d] success", srcIdx, dstIdx);
    srcLock.unlock();
    dstLock.unlock();
    return status;
}

// Copies a tdata buffer into *out (which is empty). Failures leave *out null.
void copyTdataBuffer(void* src, void** out, int srcIdx, int dstIdx, uint64_t dstUsage) {
    DIZ_LOGI(LOGIC, "copy tdataBuffer[%d] to tdataBuffer[%d]", srcIdx, dstIdx);
    params_list_t attrs(1);
    DizBufferDesc desc;
    if (camDizBufferDesc(src, &desc, attrs) != 0) {
        DIZ_LOGE(LOGIC, "tdataBuffer %p: no description, not copied", src);
        return;
    }
    DIZ_LOGI(LOGIC, "bufferDesc.width:%d, bufferDesc.height:%d, format: %d", desc.width, desc.height,
             desc.format);
    *out = nullptr;
    int status = DIZMemTrace::HardwareBuff::allocate(desc.width, desc.height, desc.format, out, kAllocUsage,
                                                     "TDataCopy", kFile, __LINE__);
    if (status != 0 || *out == nullptr) {
        DIZ_LOGE(LOGIC, "allocate tdata %ux%u format %u failed: %d", desc.width, desc.height, desc.format,
                 status);
        *out = nullptr;
        return;
    }
    LockedPlanes srcLock(src, kUsageRead);
    LockedPlanes dstLock(*out, dstUsage);
    if (!srcLock.ok() || !dstLock.ok()) {
        DIZ_LOGE(LOGIC, "tdata lock failed: src %p, dst %p", src, *out);
        srcLock.unlock();
        dstLock.unlock();
        releaseBuffer(*out, __LINE__);
        return;
    }
    copyBufferPlanes(srcLock.planes(), dstLock.planes());
    DIZ_LOGI(LOGIC, "copy tdataBuffer[%d] to tdataBuffer[%d] success", srcIdx, dstIdx);
    srcLock.unlock();
    dstLock.unlock();
}

// Offset of a plane from plane 0 of the same view.
std::ptrdiff_t planeOffset(const DizBufferPlanes& v, int p) {
    return static_cast<const uint8_t*>(v.planes[p].data) - static_cast<const uint8_t*>(v.planes[0].data);
}

uint32_t planeCountOf(const DizBufferPlanes& v) {
    return std::min<uint32_t>(v.planeCount, DizBufferPlanes::kPlaneNum);
}

// Same plane count, and every plane with the same offset, stride and scanline.
bool sameLayout(const DizBufferPlanes& a, const DizBufferPlanes& b) {
    const uint32_t n = planeCountOf(a);
    if (n == 0 || n != planeCountOf(b)) return false;
    for (uint32_t p = 0; p < n; ++p) {
        const DizBufferPlane& pa = a.planes[p];
        const DizBufferPlane& pb = b.planes[p];
        if (pa.rowStride != pb.rowStride || pa.scanline != pb.scanline) return false;
        if ((pa.data == nullptr) != (pb.data == nullptr)) return false;
        if (pa.data != nullptr && planeOffset(a, p) != planeOffset(b, p)) return false;
    }
    return true;
}

// Bytes from plane 0 to the end of the last plane when the planes follow each other with no
// gap; 0 otherwise. Planes with scanline 0 address into another plane and are not counted.
size_t contiguousExtent(const DizBufferPlanes& v) {
    size_t end = 0;
    for (uint32_t p = 0; p < planeCountOf(v); ++p) {
        const DizBufferPlane& pl = v.planes[p];
        if (pl.scanline == 0) continue;
        if (pl.data == nullptr || planeOffset(v, p) != static_cast<std::ptrdiff_t>(end)) return 0;
        end += static_cast<size_t>(pl.rowStride) * pl.scanline;
    }
    return end;
}

// The request's capture record at the host, or null (error logged by the caller).
AlgoCaptureProcessDataInfo* captureInfo(AlgoProcessData* data) {
    DIZParamsHolder* holder = data->pParamsHolder;
    if (holder == nullptr) return nullptr;
    auto* manager = static_cast<DIZCaptureModeManager*>(dizrec::readAddress(holder, "apsmodemanager_ptr"));
    if (manager == nullptr) return nullptr;
    AlgoCaptureProcessDataInfo* info = manager->getAlgoCaptureProcessDataInfo(data);
    if (info == nullptr || info->procData == nullptr) return nullptr;
    return info;
}

// "crop_width"/"crop_height" from the tele down-size table, when it is configured.
void applyTeleDownsize(DIZParamsHolder* holder) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.bokeh.tele.downsize", &value, &count, "");
    if (value == nullptr) return;
    if (count < 2) {
        DIZ_LOGE(LOGIC, "com.tavro.diz.params.bokeh.tele.downsize needs width and height, has %zu item(s)",
                 count);
        return;
    }
    int32_t size[2];
    std::memcpy(size, value, sizeof(size));
    holder->set<int>("crop_width", size[0]);
    holder->set<int>("crop_height", size[1]);
}

// The slots a holder lists as the library's (bit i: slot i).
uint32_t librarySlots(DIZParamsHolder* holder) {
    return holder != nullptr ? dizrec::parseSlotList(holder->getValue(kCopiedFrameSlotsKey)) : 0;
}

void setLibrarySlots(DIZParamsHolder* holder, uint32_t slots) {
    if (holder != nullptr) holder->setValue(kCopiedFrameSlotsKey, dizrec::slotListText(slots));
}

constexpr uint32_t slotBit(int slot) { return 1u << slot; }

// Changes a holder's list (read, change, write) as one step: group copies run in parallel.
template <typename Change>
void changeLibrarySlots(DIZParamsHolder* holder, Change change) {
    static std::mutex lock;
    if (holder == nullptr) return;
    std::lock_guard<std::mutex> guard(lock);
    setLibrarySlots(holder, change(librarySlots(holder)));
}

void logSlotsAfter(AlgoProcessData* data) {
    params_list_t attrs(1);
    for (int i = 0; i < kSlots; ++i) {
        const DIZBufferInfo& slot = data->dizInputBuff[i];
        if (slot.imageBuffer == nullptr) continue;
        DizBufferDesc desc;
        camDizBufferDesc(slot.imageBuffer, &desc, attrs);
        DIZ_LOGI(LOGIC, "[after] %d/%d, frameId: %lld, timestamp: %lld, role %d, format: %d, wxh: %dx%d, "
                 "stride: %d, logicMeta: %p, physicMeta: %p, imageBuffer: %p, tdataBuffer: %p",
                 i, data->frameNum, static_cast<long long>(slot.frameId), static_cast<long long>(slot.timestamp),
                 slot.role, static_cast<int>(desc.format), static_cast<int>(desc.width),
                 static_cast<int>(desc.height), static_cast<int>(desc.rowStride),
                 static_cast<void*>(data->logicMeta[i]), static_cast<void*>(data->physicMeta[i]),
                 slot.imageBuffer, slot.tdataBuffer);
    }
}

// A debug property value that reads as the integer 0.
bool propertyIsZero(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(name, value, "");
    if (value[0] == '\0') return false;
    char* end = nullptr;
    const long v = std::strtol(value, &end, 10);
    return end != value && v == 0;
}

int copyFrameLegacyStep(AlgoProcessData* data, DIZParamsHolder* holder) {
    if (g_PropEnableFlag && propertyIsZero("vendor.camera.debug.capture.copyframe")) {
        DIZ_LOGE(LOGIC, "don not need copy frame");
        return 0;
    }
    const int depthIndex = holder->get<int>("depth_base_frame_index", -1);
    DIZ_LOGI(LOGIC, "dstFrameIndex: %d", depthIndex);
    const int baseIndex = depthIndex >= 0 ? depthIndex : holder->get<int>("ref_frame_index", 0);
    const int featureType = holder->get<int>("capture_feature_type", 0);

    int src = std::max(baseIndex, 0);
    if ((isAlgoEnabled(data, DIZ_ALGO_MFLL) || isAlgoEnabled(data, DIZ_ALGO_AINR)) &&
        !isAlgoEnabled(data, DIZ_ALGO_BOKEH)) {
        src = 0;
    }
    int dst = data->frameNum;
    if (data->frameNum < kSlots) {
        dst = kSlots;
        for (int i = std::max(data->frameNum, 0); i < kSlots; ++i) {
            if (data->dizInputBuff[i].imageBuffer == nullptr) {
                dst = i;
                break;
            }
        }
    }
    DIZ_LOGI(LOGIC, "srcFrameIndex: %d, dstFrameIndex: %d", src, dst);
    if (dst >= kSlots) {
        DIZ_LOGE(LOGIC, "dstFrameIndex Out-of-bounds, bypass copy frame");
        return 0;
    }
    if (!validSlot(src)) {
        DIZ_LOGE(LOGIC, "srcFrameIndex %d Out-of-bounds, bypass copy frame", src);
        logSlotsAfter(data);
        return kFrameCopyFailed;
    }

    holder->set<int>("rectify_index", dst);
    holder->set<int>("copied_base_frame_index", dst);
    const int status = copyFrameLegacy(data->dizInputBuff, dst, src, featureType, data, 0);
    if (status == 0 && data->dizInputBuff[dst].imageBuffer != nullptr) {
        copySlotMetadata(data, dst, data, src);
    } else {
        DIZ_LOGE(LOGIC, "copy of frame %d to slot %d failed: %d, metadata not copied", src, dst, status);
    }

    if (holder->get<int>("operation_mode", kOperationModeDefault) == kOperationModeTele) {
        applyTeleDownsize(holder);
    }
    logSlotsAfter(data);
    return status;
}

int copyFrameNewStep(AlgoProcessData* data, DIZParamsHolder* holder, DIZParalParamMgr* paramMgr) {
    int src = std::max(holder->get<int>("ref_frame_index", 0), 0);
    if (!validSlot(src)) {
        DIZ_LOGE(LOGIC, "srcFrameIndex %d Out-of-bounds, bypass copy frame", src);
        logSlotsAfter(data);
        return kFrameCopyFailed;
    }
    if (data->dizInputBuff[src].imageBuffer == nullptr && data->dizInputBuff[0].imageBuffer != nullptr) {
        DIZ_LOGI(LOGIC, "srcFrameIndex: %d imageBuffer: %p is null, change srcFrameIndex from %d to 0", src,
                 data->dizInputBuff[src].imageBuffer, src);
        src = 0;
    }
    DIZ_LOGI(LOGIC, "useNewCopyMethod, srcFrameIndex: %d, dstFrameIndex: %d", src, 0);

    AlgoProcessData* copy = paramMgr->getCopyProcData();
    const int status = copyFrame(data, 0, src);
    if (copy != nullptr && copy != data) {
        copy->baseFrameIndex = 0;
        DIZParamsHolder* copyHolder = copy->pParamsHolder;
        if (copyHolder != nullptr) copyHolder->set<bool>("copied_state", true);
        const uint32_t before = librarySlots(copyHolder);
        uint32_t copied = 0;
        if (status == 0 && copy->dizInputBuff[0].imageBuffer != nullptr) copied |= slotBit(0);

        if (isAlgoEnabled(data, DIZ_ALGO_BOKEH)) {
            const long long slave = holder->hasValue("slave_base_index")
                                        ? holder->get<int>("slave_base_index", 0)
                                        : static_cast<long long>(src) + data->frameNum / 2;
            DIZ_LOGI(LOGIC, "copy slave frame: %lld, %p", slave,
                     validSlot(slave) ? data->dizInputBuff[slave].imageBuffer : nullptr);
            // Only an input frame of the request can move: slots from frameNum on hold the host's
            // output and frames the request does not own.
            const bool input = slave >= 0 && slave < std::min(data->frameNum, kSlots);
            const bool slotFree = copy->dizInputBuff[1].imageBuffer == nullptr || (before & slotBit(1)) != 0;
            if (!input || slave == src) {
                DIZ_LOGE(LOGIC, "slave frame %lld is not an input frame (0..%d) other than the base frame %d, "
                         "not moved", slave, data->frameNum - 1, src);
            } else if (!slotFree) {
                DIZ_LOGE(LOGIC, "slot 1 of the copy record holds a frame the library did not put there, "
                         "slave frame %lld not moved", slave);
            } else {
                // The frame moves: the copy record owns it from now on.
                releaseSlot(copy, 1);
                copy->dizInputBuff[1] = data->dizInputBuff[slave];
                copy->logicMeta[1] = data->logicMeta[slave];
                copy->physicMeta[1] = data->physicMeta[slave];
                data->dizInputBuff[slave] = DIZBufferInfo::zeroed();
                data->logicMeta[slave] = nullptr;
                data->physicMeta[slave] = nullptr;
                if (copy->dizInputBuff[1].imageBuffer != nullptr) copied |= slotBit(1);
            }
            if (copyHolder != nullptr) {
                if (copyHolder->get<int>("operation_mode", kOperationModeDefault) == kOperationModeTele) {
                    applyTeleDownsize(copyHolder);
                }
                copyHolder->set<int>("copied_base_frame_index", 0);
            }
        }
        if (isFormatRaw(data, static_cast<uint32_t>(src)) != 0 && copyHolder != nullptr) {
            copyHolder->set<int>("specific_diz_process_algo", 0);
        }
        // A slave of an earlier call that stayed in slot 1 remains listed.
        const bool slaveKept = (copied & slotBit(1)) == 0 && copy->dizInputBuff[1].imageBuffer != nullptr;
        const uint32_t listed = copied | (slaveKept ? (before & slotBit(1)) : 0);
        changeLibrarySlots(copyHolder, [listed](uint32_t) { return listed; });
    }
    paramMgr->setCopyInfo(src);
    logSlotsAfter(data);
    return status;
}

// One frame of a group copy; runs on its own thread.
int copyGroupFrame(AlgoProcessData* data, int dst, int src, int featureType) {
    const int status = copyFrameLegacy(data->dizInputBuff, dst, src, featureType, data, kGroupCopyCaller);
    if (status == 0 && data->dizInputBuff[dst].imageBuffer != nullptr) {
        copySlotMetadata(data, dst, data, src);
    }
    return status;
}

struct GroupCandidate {
    long long distance;
    int slot;
};

void copyGroup(AlgoProcessData* data, DIZParamsHolder* holder) {
    int start = data->frameNum + 2;
    if (data->frameNum <= 21) {
        const int from = std::max(start, 0);
        start = kSlots;
        for (int i = from; i < kSlots; ++i) {
            if (data->dizInputBuff[i].imageBuffer == nullptr) {
                start = i;
                break;
            }
        }
    }
    holder->set<int>("group_photo_start_index", start);

    const int refIndex = holder->get<int>("ref_frame_index", 0);
    const int featureType = holder->get<int>("capture_feature_type", 0);
    int evList[kSlots] = {0};
    if (holder->getArray<int>("thdr_ev_list", evList, kSlots) == 0 &&
        holder->getArray<int>("hr_ev_list", evList, kSlots) == 0) {
        holder->getArray<int>("input_ev_list:", evList, kSlots);
    }
    const int maxSize = DIZJsonParser::getJsonValue<int>("com.tavro.diz.group.photo.maxsize", 3);

    // Copies go to start .. start + count - 1, all inside the slots.
    const int room = validSlot(start) ? kSlots - start : 0;
    const int limit = std::min(maxSize, room);
    if (maxSize > room) {
        DIZ_LOGE(LOGIC, "group photo: %d frame(s) asked, room for %d from slot %d", maxSize, room, start);
    }

    std::vector<GroupCandidate> selection;  // ascending distance, equal ones in arrival order
    const int frames = isAlgoEnabled(data, DIZ_ALGO_MERGE_HDR) ? data->captureMfnrNum : data->frameNum;
    const int candidates = std::min({frames, kSlots, std::max(start, 0)});
    for (int i = 0; i < candidates && limit > 0; ++i) {
        const DIZBufferInfo& slot = data->dizInputBuff[i];
        const bool qbc = slot.qbcMode == 6;
        if (slot.imageBuffer == nullptr || i == refIndex || evList[i] != 0 || slot.hdrType == 2 ||
            (featureType == 77 && qbc)) {
            DIZ_LOGI(LOGIC, "no need copy, baseIdx %d, evList[%d] = %d, hdrtype: %d, is QBC: %d", refIndex, i,
                     evList[i], slot.hdrType, qbc ? 1 : 0);
            continue;
        }
        const long long distance = std::llabs(static_cast<long long>(i) - holder->get<int>("ref_frame_index", 0));
        if (static_cast<int>(selection.size()) >= limit) {
            if (distance <= selection.front().distance) continue;
            selection.erase(selection.begin());
        }
        auto at = std::upper_bound(selection.begin(), selection.end(), distance,
                                   [](long long d, const GroupCandidate& c) { return d < c.distance; });
        selection.insert(at, GroupCandidate{distance, i});
    }

    struct Task {
        std::shared_ptr<std::packaged_task<int()>> body;
        std::future<int> result;
        bool deferred = false;
        int src = 0;
        int dst = 0;
    };
    std::vector<Task> tasks;
    tasks.reserve(selection.size());
    for (size_t k = 0; k < selection.size(); ++k) {
        const int src = selection[k].slot;
        const int dst = start + static_cast<int>(k);
        DIZ_LOGI(LOGIC, "select frame is:%d, base:%d", src, refIndex);
        Task task;
        task.src = src;
        task.dst = dst;
        task.body = std::make_shared<std::packaged_task<int()>>(
            [data, dst, src, featureType] { return copyGroupFrame(data, dst, src, featureType); });
        task.result = task.body->get_future();
        try {
            std::thread([body = task.body] { (*body)(); }).detach();
        } catch (const std::system_error& e) {
            DIZ_LOGE(LOGIC, "no thread for the copy of frame %d (%s), it runs when waited for", src, e.what());
            task.deferred = true;
        }
        tasks.push_back(std::move(task));
    }
    for (Task& task : tasks) {
        if (task.deferred) (*task.body)();
        const int status = task.result.get();
        if (status != 0) {
            DIZ_LOGE(LOGIC, "group copy of frame %d to slot %d failed: %d", task.src, task.dst, status);
        }
    }
    // Listed even when empty: the request's destructor then frees the listed copies only, never a
    // frame of the host inside the group range.
    changeLibrarySlots(holder, [](uint32_t listed) { return listed; });
    holder->set<int>("group_photo_end_index", start + static_cast<int>(selection.size()));
}

}  // namespace

void copyBufferPlanes(DizBufferPlanes& src, DizBufferPlanes& dst) {
    if (src.planes[0].data == nullptr || dst.planes[0].data == nullptr || src.planes[0].data == dst.planes[0].data) {
        return;
    }
    const size_t srcExtent = contiguousExtent(src);
    if (sameLayout(src, dst) && srcExtent > 0) {
        size_t bytes = srcExtent;
        if (src.size != 0) bytes = std::min<size_t>(bytes, src.size);
        if (dst.size != 0) bytes = std::min<size_t>(bytes, dst.size);
        std::memcpy(dst.planes[0].data, src.planes[0].data, bytes);
        return;
    }
    const uint32_t srcPlanes = planeCountOf(src);
    for (uint32_t p = 0; p < planeCountOf(dst); ++p) {
        const DizBufferPlane& d = dst.planes[p];
        if (d.scanline == 0 || d.data == nullptr) continue;
        if (p >= srcPlanes || src.planes[p].scanline == 0 || src.planes[p].data == nullptr) {
            DIZ_LOGE(LOGIC, "plane %u: no such plane in the source (format %u, %u plane(s)), not copied", p,
                     src.format, src.planeCount);
            continue;
        }
        const DizBufferPlane& s = src.planes[p];
        const uint32_t rows = std::min(d.scanline, s.scanline);
        const size_t rowBytes = std::min(d.rowStride, s.rowStride);
        auto* to = static_cast<uint8_t*>(d.data);
        const auto* from = static_cast<const uint8_t*>(s.data);
        for (uint32_t r = 0; r < rows; ++r) {
            std::memcpy(to + static_cast<size_t>(r) * d.rowStride, from + static_cast<size_t>(r) * s.rowStride,
                        rowBytes);
        }
    }
}

int copyFrameLegacy(DIZBufferInfo* slots, int dstIdx, int srcIdx, int featureType, AlgoProcessData* data,
                    int callerKind) {
    DIZ_LOGI(LOGIC, "E");
    if (slots == nullptr || !validSlot(srcIdx) || !validSlot(dstIdx) || srcIdx == dstIdx) {
        DIZ_LOGE(LOGIC, "copy refused: srcframe[%d] to dstframe[%d] (slots %p)", srcIdx, dstIdx,
                 static_cast<void*>(slots));
        return kFrameCopyFailed;
    }
    DIZBufferInfo& src = slots[srcIdx];
    DIZBufferInfo& dst = slots[dstIdx];
    DIZ_LOGI(LOGIC, "src pImage: %p, dst pImage: %p", src.imageBuffer, dst.imageBuffer);
    if (src.imageBuffer == nullptr || dst.imageBuffer != nullptr) {
        DIZ_LOGE(LOGIC, "copy failed srcframe[%d] is empty of dstframe[%d] is not empty", srcIdx, dstIdx);
        return kFrameCopyFailed;
    }
    DIZ_LOGI(LOGIC, "copy imagebuffer[%d] to imagebuffer[%d]", srcIdx, dstIdx);
    dst.role = src.role;
    dst.frameId = src.frameId;
    const int result = copyImageBuffer(src.imageBuffer, &dst.imageBuffer, data, callerKind == kGroupCopyCaller, kUsageRead,
                                       kUsageWrite, srcIdx, dstIdx);
    if (result != 0 || dst.imageBuffer == nullptr) return result != 0 ? result : kFrameCopyFailed;

    // The copy is the library's.
    if (data != nullptr && slots == data->dizInputBuff) {
        changeLibrarySlots(data->pParamsHolder, [dstIdx](uint32_t listed) { return listed | slotBit(dstIdx); });
    }
    const int tdataIdx = tdataSourceSlot(slots, srcIdx, featureType);
    if (slots[tdataIdx].tdataBuffer == nullptr || dst.tdataBuffer != nullptr) return result;
    copyTdataBuffer(slots[tdataIdx].tdataBuffer, &dst.tdataBuffer, tdataIdx, dstIdx, kUsageWrite);
    return result;
}

int copyFrame(AlgoProcessData* data, int dstIdx, int srcIdx) {
    DIZ_LOGI(LOGIC, "E");
    if (data == nullptr) {
        DIZ_LOGE(LOGIC, "mAlgoProcessData is null, identity=%lld", 0LL);
        return kFrameCopyFailed;
    }
    DIZParamsHolder* holder = data->pParamsHolder;
    const int featureType = holder != nullptr ? holder->get<int>("capture_feature_type", 0) : 0;
    AlgoCaptureProcessDataInfo* info = captureInfo(data);
    if (info == nullptr) {
        DIZ_LOGE(LOGIC, "mAlgoProcessData is null, identity=%lld", static_cast<long long>(data->identity));
        return kFrameCopyFailed;
    }
    AlgoProcessData* copy = info->paralParamMgr != nullptr ? info->paralParamMgr->getCopyProcData() : nullptr;
    if (copy == nullptr || copy == data) {
        DIZ_LOGE(LOGIC, "no copy record (%p), identity=%lld", static_cast<void*>(copy),
                 static_cast<long long>(data->identity));
        return kFrameCopyFailed;
    }
    if (!validSlot(srcIdx)) {
        DIZ_LOGE(LOGIC, "copy refused: srcframe[%d] out of range", srcIdx);
        return kFrameCopyFailed;
    }
    DIZBufferInfo& src = data->dizInputBuff[srcIdx];
    if (src.imageBuffer == nullptr) {
        DIZ_LOGE(LOGIC, "copy failed srcframe[%d] is empty of dstframe[%d] is not empty", srcIdx, dstIdx);
        return kFrameCopyFailed;
    }

    DIZ_LOGI(LOGIC, "copy imagebuffer[%d] to imagebuffer[%d]", srcIdx, dstIdx);
    void* image = nullptr;
    const int result = copyImageBuffer(src.imageBuffer, &image, data, false, kUsageReadWrite, kUsageReadWrite,
                                       srcIdx, dstIdx);
    if (result != 0 || image == nullptr) return result != 0 ? result : kFrameCopyFailed;

    // Whatever an earlier copy left in the record's slot 0 goes first.
    releaseSlot(copy, 0);
    copySlotMetadata(copy, 0, data, srcIdx);
    copy->frameNum = 1;
    copy->metaIndex = 0;
    DIZBufferInfo& out = copy->dizInputBuff[0];
    out = src;
    out.imageBuffer = image;
    out.tdataBuffer = nullptr;

    const int tdataIdx = tdataSourceSlot(data->dizInputBuff, srcIdx, featureType);
    if (data->dizInputBuff[tdataIdx].tdataBuffer != nullptr) {
        copyTdataBuffer(data->dizInputBuff[tdataIdx].tdataBuffer, &out.tdataBuffer, tdataIdx, dstIdx,
                        kUsageReadWrite);
    }
    DIZ_LOGI(LOGIC, "copy imageBuffer[%p], tdataBuffer[%p], logicalMeta[%p], physicalMeta[%p]", out.imageBuffer,
             out.tdataBuffer, static_cast<void*>(copy->logicMeta[0]), static_cast<void*>(copy->physicMeta[0]));
    return result;
}

int isFormatRaw(AlgoProcessData* data, uint32_t index) {
    if (data == nullptr || index >= static_cast<uint32_t>(kSlots) || data->dizInputBuff[index].imageBuffer == nullptr) {
        return -1;
    }
    params_list_t attrs(1);
    DizBufferDesc desc;
    if (camDizBufferDesc(data->dizInputBuff[index].imageBuffer, &desc, attrs) != 0) {
        DIZ_LOGE(LOGIC, "slot %u: imageBuffer %p has no description", index, data->dizInputBuff[index].imageBuffer);
        return -1;
    }
    return isRawFormat(desc.format) ? 1 : 0;
}

int doCopyFrameItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doCopyFrameItf", 0, 0);
    DIZTraceScope trace("doCopyFrameItf");
    if (data == nullptr) {
        DIZ_LOGE(LOGIC, "mAlgoProcessData is null, identity=%lld", 0LL);
        return kFrameCopyFailed;
    }
    AlgoCaptureProcessDataInfo* info = captureInfo(data);
    if (info == nullptr) {
        DIZ_LOGE(LOGIC, "mAlgoProcessData is null, identity=%lld", static_cast<long long>(data->identity));
        return kFrameCopyFailed;
    }
    DIZParamsHolder* holder = data->pParamsHolder;  // set: the manager was read from it

    const int processType = holder->get<int>("process_type" + std::to_string(gettid()), 0);
    const std::string preKey = "support_pre_processor1033" + std::to_string(processType);
    const bool preProcessor = holder->get<bool>(preKey, false);
    DIZ_LOGI(LOGIC, "get isSupprotPreProcessor: %s, %d", preKey.c_str(), preProcessor ? 1 : 0);
    if (preProcessor) {
        const int preJob = holder->get<int>("pre_proc_job_flag", 0);
        DIZ_LOGI(LOGIC, "pre_proc_job:%d", preJob);
        if (preJob != 0) return 0;
    }

    DIZParalParamMgr* paramMgr = info->paralParamMgr;
    if (paramMgr == nullptr) {
        DIZ_LOGE(LOGIC, "no parallel parameter manager, identity=%lld", static_cast<long long>(data->identity));
        return kFrameCopyFailed;
    }
    // Each method logs the slots itself: the debug switch and a full request end the legacy one
    // without the listing.
    return paramMgr->useNewCopyMethod() ? copyFrameNewStep(data, holder, paramMgr)
                                        : copyFrameLegacyStep(data, holder);
}

int doCopyGroupItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doCopyGroupItf", 0, 0);
    DIZTraceScope trace("doCopyGroupItf");
    if (data == nullptr) return 0;
    DIZParamsHolder* holder = data->pParamsHolder;
    if (holder != nullptr && holder->get<bool>("group_photo_on_off", false)) {
        copyGroup(data, holder);
    }
    logSlotsAfter(data);
    return 0;
}

int doReleaseCopyFrameItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doReleaseCopyFrameItf", 0, 0);
    DIZTraceScope trace("doReleaseCopyFrameItf");
    if (data == nullptr || data->pParamsHolder == nullptr) return 0;
    DIZParamsHolder* holder = data->pParamsHolder;
    if (holder->hasValue("copied_base_frame_index")) {
        const long long first = holder->get<int>("copied_base_frame_index", data->frameNum);
        // Group-photo copies stay for the group photo; the request's destructor frees them.
        const int groupStart = holder->get<int>("group_photo_start_index", 0);
        const int groupEnd = holder->get<int>("group_photo_end_index", 0);
        const uint32_t listed = librarySlots(holder);
        uint32_t released = 0;
        for (long long slot : {first, first + 1}) {
            const bool groupCopy = slot >= groupStart && slot < groupEnd;
            if (validSlot(slot) && (listed & slotBit(static_cast<int>(slot))) != 0 && !groupCopy) {
                data->releaseInputBuffer(static_cast<int32_t>(slot));
                released |= slotBit(static_cast<int>(slot));
            } else {
                DIZ_LOGI(LOGIC, "slot %lld is not a copy of this step, kept", slot);
            }
        }
        if (released != 0) changeLibrarySlots(holder, [released](uint32_t now) { return now & ~released; });
        DIZ_LOGE(LOGIC, "releaseIndex: [%lld %lld]", first, first + 1);
    }
    holder->removeValue("rectify_index");
    holder->removeValue("copied_base_frame_index");
    return 0;
}

int notifyProcess(AlgoProcessData* data) {
    (void)data;
    DIZTraceScope trace("notifyProcess");
    DIZ_LOGI(LOGIC, "start");
    DIZ_LOGI(LOGIC, "end");
    return 0;
}

}  // namespace android
