// Records hung on a capture request: watermark slogans, AI watermark, Ultra HDR gain-map data,
// segmentation masks and RAW images. Release of owned blocks goes through the host's tracked
// allocator and is done by the request record, unless noted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/DIZRecordRelease.h"

// One slogan bitmap of the application's watermark.
struct slogan_info_t {
    int32_t refWidth = 0;           // reference width the slogan was laid out for
    int32_t sloganHeight = 0;       // bitmap height
    int32_t sloganWidth = 0;        // bitmap width
    int32_t reserved12 = 0;
    void* sloganAddr = nullptr;     // bitmap; native block owned by the request record
    params_list_t params;           // "waterwarkbmpobj", "watermark_elements": owned block addresses
};

// The application's slogans. Built alone it holds one empty slogan entry.
struct slogan_info_v {
    int32_t backgroundWidth = 0;
    int32_t backgroundHeight = 0;
    int32_t layoutWords[3] = {};    // layout words read by the watermark
    std::vector<slogan_info_t> slogans = std::vector<slogan_info_t>(1);
    params_list_t params;           // reserved values
};

// Image record as the host's format converter takes it (gain-map image of Ultra HDR data).
struct buffer_info_t {
    void* data = nullptr;  // pixels; owned native block when held by Ultra HDR data
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;   // bytes per row
    params_list_t params;
};

namespace android {

// A tracked object of an AI watermark element: an owned native block and attributes.
struct AiWatermarkElementData {
    void* block = nullptr;  // owned native block
    uint8_t reserved8[16] = {};
    params_list_t params;
};

// One AI watermark element (128 bytes); its buffers and tracked object are owned.
struct AiWatermarkElement {
    uint8_t reserved0[40] = {};
    bool arrayEngaged = false;            // ownedArray is in use
    std::vector<uint8_t> ownedArray;      // owned array
    void* hwBuffer = nullptr;             // owned hardware buffer
    void* nativeBlock = nullptr;          // owned native block
    int64_t reserved88 = 0;
    AiWatermarkElementData* pData = nullptr;  // owned tracked object
    uint8_t reserved104[24] = {};
};

// The AI watermark record of a request.
struct AiWatermarkInfo {
    int64_t reserved0 = 0;                 // kept by reset
    std::string text8;
    int64_t reserved32 = 0;
    std::string text40;
    std::string text64;
    std::vector<AiWatermarkElement> elements;
    uint8_t reserved112[32] = {};

    // Texts and elements dropped with their storage; reserved0 kept. Only each element's array
    // goes with it: its buffers and tracked object are the request record's to release first.
    void reset() {
        std::string().swap(text8);
        reserved32 = 0;
        std::string().swap(text40);
        std::string().swap(text64);
        std::vector<AiWatermarkElement>().swap(elements);
        for (uint8_t& b : reserved112) b = 0;
    }
};

// Gain-map block of Ultra HDR data: three tracked objects.
struct UltraHDRGainMap {
    buffer_info_t* pGainMapImage = nullptr;  // the gain-map image; its data is an owned native block
    void** pMetaBlock = nullptr;             // tracked object whose first word is an owned native block
    void* pExtra = nullptr;                  // tracked object
};

// Ultra HDR (gain-map) data of an image; owned by the request through pSrcUltraHDRInfo/pUltraHDRInfo.
struct UltraHDRInfo {
    void* hwBuffer0 = nullptr;       // owned hardware buffer
    void* hwBuffer8 = nullptr;       // owned hardware buffer
    void* p010Image = nullptr;       // the 10-bit P010 image; owned hardware buffer
    void* nativeBlock24 = nullptr;   // owned native block
    int64_t reserved32 = 0;
    void* nativeBlock40 = nullptr;   // owned native block
    int64_t reserved48 = 0;
    UltraHDRGainMap* pGainMap = nullptr;  // owned gain-map block
    void* pTracked64 = nullptr;      // owned tracked object

    UltraHDRInfo() = default;
    UltraHDRInfo(const UltraHDRInfo&) = delete;
    UltraHDRInfo& operator=(const UltraHDRInfo&) = delete;

    // Releases every owned member that is set.
    ~UltraHDRInfo() {
        dizrec::releaseHardware(hwBuffer0, 2889);
        dizrec::releaseHardware(hwBuffer8, 2894);
        dizrec::releaseHardware(p010Image, 2899);
        dizrec::freeNative(nativeBlock24, 2904);
        dizrec::freeNative(nativeBlock40, 2909);
        dizrec::deleteTrackedRaw(pTracked64, 2914);
        if (pGainMap == nullptr) return;
        if (buffer_info_t*& image = pGainMap->pGainMapImage) {
            dizrec::freeNative(image->data, 2921);
            dizrec::deleteTracked(image, 2925);
        }
        if (pGainMap->pMetaBlock != nullptr) {
            dizrec::freeNative(*pGainMap->pMetaBlock, 2931);
            void* meta = pGainMap->pMetaBlock;
            dizrec::deleteTrackedRaw(meta, 2935);
            pGainMap->pMetaBlock = nullptr;
        }
        dizrec::deleteTrackedRaw(pGainMap->pExtra, 2940);
        dizrec::deleteTracked(pGainMap, 2944);
    }
};

// One mask pair of a segmentation list: two owned native blocks.
struct bokehSegEntry {
    void* block0 = nullptr;
    void* block8 = nullptr;
    uint8_t reserved16[16] = {};
};

// A list of segmentation mask pairs.
struct bokehSegInfo {
    int32_t count = 0;
    uint8_t reserved4[20] = {};
    std::vector<bokehSegEntry> entries;

    // Frees both masks of every entry, then empties the list (its storage kept).
    void release() {
        for (bokehSegEntry& e : entries) {
            dizrec::freeNative(e.block0, 2578);
            dizrec::freeNative(e.block8, 2582);
        }
        count = 0;
        entries.clear();
    }
};

// One mask of the request's segmentation block: an owned native block and its words.
struct SegMask {
    void* data = nullptr;
    uint8_t reserved8[24] = {};
};

// The request's segmentation result block (pSegResult).
struct SegResultInfo {
    SegMask portraitSeg;
    SegMask hairSeg;
    SegMask petSeg;
    uint8_t reserved96[24] = {};
    std::vector<uint8_t> data120;
    bokehSegInfo bokehSeg[3];
};

// A RAW16 image in a host hardware buffer; holds one reference to the buffer.
struct RawImage {
    void* hwBuffer = nullptr;     // the hardware buffer
    void* addr = nullptr;         // CPU address while locked, else null
    int32_t reserved16 = 0;
    int32_t width = 0;            // pixels
    int32_t height = 0;           // pixels
    int32_t stride = 0;           // bytes per row (width x 2)
    int32_t bytesPerPixel = 2;
    int32_t reserved36 = 0;

    RawImage() = default;
    RawImage(const RawImage&) = delete;
    RawImage& operator=(const RawImage&) = delete;

    // CPU address of the image; the buffer is locked on the first call only. Null when the
    // buffer is missing or the lock failed.
    void* getAddr() {
        if (addr != nullptr || hwBuffer == nullptr) return addr;
        dizrec::lockBuffer(hwBuffer, &addr, params_list_t(1));
        return addr;
    }

    // Unlocks when locked, then drops the record's reference to the buffer.
    ~RawImage() {
        if (hwBuffer == nullptr) return;
        if (addr != nullptr) {
            dizrec::unlockBuffer(hwBuffer, params_list_t(1));
            addr = nullptr;
        }
        dizrec::releaseHardware(hwBuffer, 3524);
    }
};

// A 16-byte crop rectangle a step hangs on the request under "face_restore_crop_rect"
// (made with new and entered in the memory trace).
struct FaceRestoreCropRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Block of two native buffers (request offset 33264), made with new and tracked.
struct DIZNativeBufferPair {
    void* buffer0 = nullptr;  // owned native block
    int64_t size0 = 0;
    void* buffer1 = nullptr;  // owned native block
    int64_t size1 = 0;
};

// Block of five native buffers (request offset 33272), made with new and tracked.
struct DIZNativeBufferSet {
    struct Entry {
        void* buffer = nullptr;  // owned native block
        int64_t size = 0;
    };
    Entry entries[5];
};

// A tracked object of the local-HDR record that owns one heap array (new[]).
struct LocalHDRArrayObject {
    int64_t size = 0;
    uint8_t* array = nullptr;  // owned, new[]
};

// The request's local-HDR record (turbo HDR, hybrid raw): the owned members the request record
// releases; the words between them belong to the writers.
struct LocalHDRData {
    uint8_t valid = 0;
    uint8_t reserved1[7] = {};
    void* nativeBlock8 = nullptr;
    int64_t reserved16 = 0;
    void* nativeBlock24 = nullptr;
    void* nativeBlock32 = nullptr;
    uint8_t reserved40[16] = {};
    void* hwBuffer56 = nullptr;
    void* hwBuffer64 = nullptr;
    void* hwBuffer72 = nullptr;
    uint8_t reserved80[16] = {};
    params_list_t cropList;  // 48-byte entries
    uint8_t reserved120[24] = {};
    void* nativeBlock144 = nullptr;
    void* nativeBlock152 = nullptr;
    void* nativeBlock160 = nullptr;
    uint8_t reserved168[16] = {};
    void* nativeBlock184 = nullptr;
    void* nativeBlock192 = nullptr;
    void* nativeBlock200 = nullptr;
    LocalHDRArrayObject* pArrayObject208 = nullptr;  // tracked
    LocalHDRArrayObject* pArrayObject216 = nullptr;  // tracked
};

// Base of the polymorphic object a request owns at offset 34848.
struct DIZRequestObject {
    virtual ~DIZRequestObject() = default;
};

// The owned pointers of the capture face block (SnapFaceInfo, face information) from offset 27744.
struct SnapFaceOwnedBlocks {
    static constexpr size_t kOffset = 27744;
    static constexpr int kFrameBlocks = 20;
    void** pParallelBlock;          // native block whose first word is a native block
    uint8_t reserved8[128];
    void* frameBlocks[kFrameBlocks]; // per input slot, native blocks
    void* pAttrBlock;               // 81976-byte face attribute block (new, tracked)
    void* pBlock1200;               // 1200-byte block (new, tracked)
};

DIZ_CHECK_OFFSET(AiWatermarkElementData, params, 24);
DIZ_CHECK_OFFSET(AiWatermarkElement, arrayEngaged, 40);
DIZ_CHECK_OFFSET(AiWatermarkElement, ownedArray, 48);
DIZ_CHECK_OFFSET(AiWatermarkElement, hwBuffer, 72);
DIZ_CHECK_OFFSET(AiWatermarkElement, nativeBlock, 80);
DIZ_CHECK_OFFSET(AiWatermarkElement, pData, 96);
DIZ_CHECK_SIZE(AiWatermarkElement, 128);
DIZ_CHECK_OFFSET(AiWatermarkInfo, text8, 8);
DIZ_CHECK_HOST_OFFSET(AiWatermarkInfo, reserved32, 32);
DIZ_CHECK_HOST_OFFSET(AiWatermarkInfo, text40, 40);
DIZ_CHECK_HOST_OFFSET(AiWatermarkInfo, text64, 64);
DIZ_CHECK_HOST_OFFSET(AiWatermarkInfo, elements, 88);
DIZ_CHECK_HOST_OFFSET(AiWatermarkInfo, reserved112, 112);
DIZ_CHECK_HOST_SIZE(AiWatermarkInfo, 144);
DIZ_CHECK_SIZE(UltraHDRGainMap, 24);
DIZ_CHECK_OFFSET(UltraHDRInfo, p010Image, 16);
DIZ_CHECK_OFFSET(UltraHDRInfo, nativeBlock24, 24);
DIZ_CHECK_OFFSET(UltraHDRInfo, nativeBlock40, 40);
DIZ_CHECK_OFFSET(UltraHDRInfo, pGainMap, 56);
DIZ_CHECK_OFFSET(UltraHDRInfo, pTracked64, 64);
DIZ_CHECK_SIZE(UltraHDRInfo, 72);
DIZ_CHECK_SIZE(bokehSegEntry, 32);
DIZ_CHECK_OFFSET(bokehSegInfo, entries, 24);
DIZ_CHECK_SIZE(bokehSegInfo, 48);
DIZ_CHECK_OFFSET(SegResultInfo, hairSeg, 32);
DIZ_CHECK_OFFSET(SegResultInfo, petSeg, 64);
DIZ_CHECK_OFFSET(SegResultInfo, data120, 120);
DIZ_CHECK_OFFSET(SegResultInfo, bokehSeg, 144);
DIZ_CHECK_OFFSET(SegResultInfo, bokehSeg[1], 192);
DIZ_CHECK_OFFSET(SegResultInfo, bokehSeg[2], 240);
DIZ_CHECK_SIZE(SegResultInfo, 288);
DIZ_CHECK_SIZE(FaceRestoreCropRect, 16);
DIZ_CHECK_OFFSET(DIZNativeBufferPair, buffer1, 16);
DIZ_CHECK_OFFSET(DIZNativeBufferSet, entries[4].buffer, 64);
DIZ_CHECK_OFFSET(LocalHDRArrayObject, array, 8);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock8, 8);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock24, 24);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock32, 32);
DIZ_CHECK_OFFSET(LocalHDRData, hwBuffer56, 56);
DIZ_CHECK_OFFSET(LocalHDRData, hwBuffer72, 72);
DIZ_CHECK_OFFSET(LocalHDRData, cropList, 96);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock144, 144);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock160, 160);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock184, 184);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock200, 200);
DIZ_CHECK_OFFSET(LocalHDRData, pArrayObject208, 208);
DIZ_CHECK_OFFSET(LocalHDRData, pArrayObject216, 216);
DIZ_CHECK_OFFSET(SnapFaceOwnedBlocks, frameBlocks, 27880 - SnapFaceOwnedBlocks::kOffset);
DIZ_CHECK_OFFSET(SnapFaceOwnedBlocks, pAttrBlock, 28040 - SnapFaceOwnedBlocks::kOffset);
DIZ_CHECK_OFFSET(SnapFaceOwnedBlocks, pBlock1200, 28048 - SnapFaceOwnedBlocks::kOffset);
DIZ_CHECK_OFFSET(RawImage, addr, 8);
DIZ_CHECK_OFFSET(RawImage, reserved16, 16);
DIZ_CHECK_OFFSET(RawImage, width, 20);
DIZ_CHECK_OFFSET(RawImage, height, 24);
DIZ_CHECK_OFFSET(RawImage, stride, 28);
DIZ_CHECK_OFFSET(RawImage, bytesPerPixel, 32);
DIZ_CHECK_SIZE(RawImage, 40);

}  // namespace android

DIZ_CHECK_OFFSET(slogan_info_t, sloganAddr, 16);
DIZ_CHECK_OFFSET(slogan_info_t, params, 24);
DIZ_CHECK_SIZE(slogan_info_t, 48);
DIZ_CHECK_OFFSET(slogan_info_v, layoutWords, 8);
DIZ_CHECK_OFFSET(slogan_info_v, slogans, 24);
DIZ_CHECK_OFFSET(slogan_info_v, params, 48);
DIZ_CHECK_SIZE(slogan_info_v, 72);
DIZ_CHECK_OFFSET(buffer_info_t, format, 8);
DIZ_CHECK_OFFSET(buffer_info_t, width, 12);
DIZ_CHECK_OFFSET(buffer_info_t, height, 16);
DIZ_CHECK_OFFSET(buffer_info_t, stride, 20);
DIZ_CHECK_OFFSET(buffer_info_t, params, 24);
DIZ_CHECK_SIZE(buffer_info_t, 48);

// The host's buffer calls used by RawImage. That header includes the common header, so it comes
// last; the calls resolve at the end of the translation unit (see dizrec::lockBuffer).
#include "DIZBufferAccess.h"
