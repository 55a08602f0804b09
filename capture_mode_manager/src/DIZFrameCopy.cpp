// Frame copies of a capture request: plane copies, image and tdata buffer copies, slot copies
// within the request and into the host's copy record.
#include "DIZFrameCopy.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "DIZBufferAccess.h"
#include "DIZCaptureModeManager.h"
#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZFrameCopyShared.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"

namespace android {

using namespace framecopy;

namespace {

constexpr uint64_t kAllocUsage = 0x20003;    // software read often, camera write
constexpr uint64_t kUsageRead = 3;           // software read often
constexpr uint64_t kUsageWrite = 48;         // software write often
constexpr uint64_t kUsageReadWrite = 51;     // software read and write often
constexpr uint32_t kFormatRaw16 = 32;
constexpr uint32_t kFormatRaw10 = 37;

const char* const kFile = dizBaseName(__FILE__);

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

// Which buffer of a slot a copy is of: its image (binned 2x2 for quad-Bayer raw when asked) or
// its tdata buffer.
enum class SlotBuffer { Image, Tdata };

// Describes `src`, allocates *out like it (halved when binning), locks both, copies (binned or
// plane by plane) and unlocks. On any failure *out is released and null again. Returns 0, the
// allocation's status or -1.
int copySlotBuffer(SlotBuffer which, void* src, void** out, AlgoProcessData* data, bool platformTest,
                   uint64_t srcUsage, uint64_t dstUsage, int srcIdx, int dstIdx) {
    const bool image = which == SlotBuffer::Image;
    const char* what = image ? "imageBuffer" : "tdataBuffer";
    *out = nullptr;
    params_list_t attrs(1);
    DizBufferDesc desc;
    if (camDizBufferDesc(src, &desc, attrs) != 0) {
        DIZ_LOGE(LOGIC, "%s %p: no description, copy failed", what, src);
        return kFrameCopyFailed;
    }
    if (!image) {
        DIZ_LOGI(LOGIC, "bufferDesc.width:%d, bufferDesc.height:%d, format: %d", desc.width, desc.height,
                 desc.format);
    }
    const bool binning = image && needQuadToBinning(data, platformTest, desc.format);
    const uint32_t width = binning ? desc.width >> 1 : desc.width;
    const uint32_t height = binning ? desc.height >> 1 : desc.height;
    const char* name = !image ? "TDataCopy" : (binning ? "QBCCopy" : "normalCopy");
    const int status = DIZMemTrace::HardwareBuff::allocate(width, height, desc.format, out, kAllocUsage, name,
                                                           kFile, __LINE__);
    if (status != 0 || *out == nullptr) {
        DIZ_LOGE(LOGIC, "allocate %s %ux%u format %u failed: %d", what, width, height, desc.format, status);
        *out = nullptr;
        return status != 0 ? status : kFrameCopyFailed;
    }

    LockedPlanes srcLock(src, srcUsage);
    LockedPlanes dstLock(*out, dstUsage);
    if (!srcLock.ok() || !dstLock.ok()) {
        DIZ_LOGE(LOGIC, "%s lock failed: src %p %s, dst %p %s", what, src, srcLock.ok() ? "ok" : "failed", *out,
                 dstLock.ok() ? "ok" : "failed");
        srcLock.unlock();
        dstLock.unlock();
        releaseBuffer(*out, __LINE__);
        return kFrameCopyFailed;
    }
    DizBufferPlanes& s = srcLock.planes();
    DizBufferPlanes& d = dstLock.planes();
    if (image) {
        DIZ_LOGI(LOGIC, "srcbufferPlanes.width: %d, srcbufferPlanes.height: %d, dstbufferPlanes.width: %d, "
                 "dstbufferPlanes.height: %d", s.width, s.height, d.width, d.height);
    }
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
    if (image) {
        DIZ_LOGI(LOGIC, "copy imagebuffer[%d] to imagebuffer[%d] success", srcIdx, dstIdx);
    } else {
        DIZ_LOGI(LOGIC, "copy tdataBuffer[%d] to tdataBuffer[%d] success", srcIdx, dstIdx);
    }
    srcLock.unlock();
    dstLock.unlock();
    return status;
}

// Copies a tdata buffer into *out (which is empty); its result is not the copy's. Failures
// leave *out null.
void copyTdataBuffer(void* src, void** out, int srcIdx, int dstIdx, uint64_t dstUsage) {
    DIZ_LOGI(LOGIC, "copy tdataBuffer[%d] to tdataBuffer[%d]", srcIdx, dstIdx);
    copySlotBuffer(SlotBuffer::Tdata, src, out, nullptr, false, kUsageRead, dstUsage, srcIdx, dstIdx);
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

}  // namespace

namespace framecopy {

uint32_t librarySlots(DIZParamsHolder* holder) {
    return holder != nullptr ? dizrec::parseSlotList(holder->getValue(kCopiedFrameSlotsKey)) : 0;
}

void updateLibrarySlots(DIZParamsHolder* holder, uint32_t add, uint32_t remove) {
    static std::mutex lock;
    if (holder == nullptr) return;
    std::lock_guard<std::mutex> guard(lock);
    const uint32_t listed = (librarySlots(holder) & ~remove) | add;
    holder->setValue(kCopiedFrameSlotsKey, dizrec::slotListText(listed));
}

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

AlgoCaptureProcessDataInfo* captureInfo(AlgoProcessData* data) {
    DIZParamsHolder* holder = data->pParamsHolder;
    if (holder == nullptr) return nullptr;
    auto* manager = static_cast<DIZCaptureModeManager*>(dizrec::readAddress(holder, "apsmodemanager_ptr"));
    if (manager == nullptr) return nullptr;
    AlgoCaptureProcessDataInfo* info = manager->getAlgoCaptureProcessDataInfo(data);
    if (info == nullptr || info->procData == nullptr) return nullptr;
    return info;
}

}  // namespace framecopy

// Each source plane is read at its own address and stride (a P010 source's too): the source's
// planes need not follow each other in one block, and the block copy stays within both images.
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
    // A refused copy copies no tdata either: a copy in a slot whose frame is the host's would be
    // released by nobody.
    if (src.imageBuffer == nullptr || dst.imageBuffer != nullptr) {
        DIZ_LOGE(LOGIC, "copy failed srcframe[%d] is empty of dstframe[%d] is not empty", srcIdx, dstIdx);
        return kFrameCopyFailed;
    }
    DIZ_LOGI(LOGIC, "copy imagebuffer[%d] to imagebuffer[%d]", srcIdx, dstIdx);
    dst.role = src.role;
    dst.frameId = src.frameId;
    const int result = copySlotBuffer(SlotBuffer::Image, src.imageBuffer, &dst.imageBuffer, data,
                                      callerKind == kGroupCopyCaller, kUsageRead, kUsageWrite, srcIdx, dstIdx);
    if (result != 0) return result;  // the copy left no buffer

    // The copy is the library's.
    if (data != nullptr && slots == data->dizInputBuff) {
        updateLibrarySlots(data->pParamsHolder, slotBit(dstIdx), 0);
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
    // Without a source frame the slot words, metadata and tdata are still copied; the result is -1.
    void* image = nullptr;
    int result = kFrameCopyFailed;
    if (src.imageBuffer == nullptr) {
        DIZ_LOGE(LOGIC, "copy failed srcframe[%d] is empty of dstframe[%d] is not empty", srcIdx, dstIdx);
    } else {
        DIZ_LOGI(LOGIC, "copy imagebuffer[%d] to imagebuffer[%d]", srcIdx, dstIdx);
        result = copySlotBuffer(SlotBuffer::Image, src.imageBuffer, &image, data, false, kUsageReadWrite,
                                kUsageReadWrite, srcIdx, dstIdx);
        if (result != 0) return result;  // the copy left no buffer
    }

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
    if (data == nullptr || index >= static_cast<uint32_t>(kSlotCount) || data->dizInputBuff[index].imageBuffer == nullptr) {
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

}  // namespace android
