// Records hung on a capture request: watermark slogans, AI watermark, Ultra HDR gain-map data,
// segmentation masks and RAW images. Release of owned blocks goes through the host's tracked
// allocator and is done by the request record, unless noted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZLayout.h"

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
