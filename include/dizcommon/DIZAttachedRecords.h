// Records hung on a capture request: watermark slogans, AI watermark, Ultra HDR gain-map data,
// segmentation masks and RAW images. Release of owned blocks goes through the host's tracked
// allocator and is done by the request record, unless noted.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/DIZRecordRelease.h"

// One slogan bitmap of the application's watermark. An entry with a zero refWidth,
// sloganHeight or sloganWidth is skipped by every reader.
struct slogan_info_t {
    uint32_t refWidth = 0;          // width of the reference image the slogan was laid out for
    uint32_t sloganHeight = 0;      // bitmap height in pixels
    uint32_t sloganWidth = 0;       // bitmap width in pixels
    int32_t reserved12 = 0;
    // The slogan's pixels as a native block (0 while it is still an application bitmap): luma
    // w x h, interleaved chroma V,U w x h/2, alpha w x h, every row w bytes. Owned by the
    // request record; DIZDataUtils::releaseSloganParam gives it back earlier and clears it.
    uint64_t sloganAddr = 0;
    // "waterwarkbmpobj" (the application's RGBA bitmap, a block address in decimal),
    // "watermark_border_x", "watermark_border_Y", "watermark_elements" and the AI-master keys.
    params_list_t KV;
};

// The application's slogans of a request, and its layout values. Built alone it holds one
// empty slogan entry (a request's reset leaves none). The record owns its two lists; the
// blocks they name belong to the request record (see slogan_info_t::sloganAddr).
struct slogan_info_v {
    uint32_t bgWidth = 0;           // canvas width; 0 = not set (the photo's width)
    uint32_t bgHeight = 0;          // canvas height; 0 = not set
    uint32_t bgType = 0;            // border background: 0 colour, 1 texture, 2 blurred photo, else plain
    int32_t makeupX = 0;            // column of the photo's left edge in the canvas
    int32_t makeupY = 0;            // row of the photo's top edge in the canvas
    std::vector<slogan_info_t> slogans = std::vector<slogan_info_t>(1);  // in drawing order
    params_list_t reserves;         // the application's further values (handles, sizes, texts)

    slogan_info_v() = default;
    slogan_info_v(const slogan_info_v&) = default;
    // Takes the other block's lists; the other is left without slogans or reserves, so the
    // blocks its slogans name are released through one record only.
    slogan_info_v(slogan_info_v&& other) noexcept { *this = std::move(other); }

    // Copies the five plain fields, then (unless other is this block) both lists element by
    // element: afterwards both blocks name the same slogan pixels.
    slogan_info_v& operator=(const slogan_info_v& other) {
        copyPlain(other);
        if (this != &other) {
            slogans = other.slogans;
            reserves = other.reserves;
        }
        return *this;
    }

    slogan_info_v& operator=(slogan_info_v&& other) noexcept {
        copyPlain(other);
        if (this != &other) {
            slogans = std::move(other.slogans);
            reserves = std::move(other.reserves);
            other.slogans.clear();
            other.reserves.clear();
        }
        return *this;
    }

    // Text form for the logs:
    // "slogan: [{refWidth: 0, sloganHeight: 0, sloganWidth: 0, sloganAddr: 0, KV: k - v},], reserve value: [{key:k,value:v},]".
    std::string toStr() const {
        std::ostringstream out;
        out << "slogan: [";
        for (const slogan_info_t& s : slogans) {
            out << "{refWidth: " << static_cast<int32_t>(s.refWidth)
                << ", sloganHeight: " << static_cast<int32_t>(s.sloganHeight)
                << ", sloganWidth: " << static_cast<int32_t>(s.sloganWidth) << ", sloganAddr: " << s.sloganAddr;
            for (const params_key_value_t& kv : s.KV) out << ", KV: " << kv.key << " - " << kv.value;
            out << "},";
        }
        out << "], reserve value: [";
        for (const params_key_value_t& kv : reserves) out << "{key:" << kv.key << ",value:" << kv.value << "},";
        out << "]";
        return out.str();
    }

private:
    void copyPlain(const slogan_info_v& other) {
        bgWidth = other.bgWidth;
        bgHeight = other.bgHeight;
        bgType = other.bgType;
        makeupX = other.makeupX;
        makeupY = other.makeupY;
    }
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

// A byte block the host fills (a PNG, for example): a flag that is non-zero while the block is
// held, then the bytes (their count is the vector's size). 32 bytes.
struct DIZBuffer {
    bool engaged = false;
    uint8_t reserved1[7] = {};
    std::vector<uint8_t> bytes;

    void assign(const uint8_t* data, size_t size) {
        bytes.assign(data, data + size);
        engaged = true;
    }
    void clear() {
        std::vector<uint8_t>().swap(bytes);
        engaged = false;
    }
    size_t size() const { return engaged ? bytes.size() : 0; }
};

// One slogan of an AI-master watermark as an editor needs it (128 bytes, made zeroed). Its
// overlap crop, gain-map crop and native block are owned and released with the request.
struct AiMasterWatermarkElement {
    int32_t elementsNum = 0;              // "watermark_elements_num"
    int32_t reserved4 = 0;
    uint64_t elements = 0;                // "watermark_elements" (the application's block address)
    int32_t elementsLen = 0;              // "watermark_elements_len"
    int32_t reserved20 = 0;
    float left = 0.0f;                    // the slogan rectangle in canvas pixels
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    DIZBuffer png;                        // the slogan bitmap as PNG; empty when not made
    void* overlapImage = nullptr;         // crop of the photo under the slogan (hardware buffer); owned
    void* nativeBlock = nullptr;          // owned native block (not written by the watermark)
    int64_t reserved88 = 0;
    buffer_info_t* gainmapCrop = nullptr; // crop of the gain map (tracked record, its data a native block); owned
    uint8_t reserved104[16] = {};
    int16_t compositeA = -1;              // "watermark_overlay_composite_info" [a,b]; -1 when not given
    int16_t compositeB = -1;
    int32_t reserved124 = 0;
};

// The AI-master watermark record of a request (read by the host, so its layout is fixed).
struct AiMasterWatermarkInfo {
    float scale = 0.0f;                    // 1.0 once written; kept by reset
    int32_t reserved4 = 0;
    std::string styleId;                   // "watermark_style_id"
    int16_t backgroundType = 0;            // the slogan block's bgType
    uint8_t reserved34[6] = {};
    std::string backgroundColor;           // "watermark_background_color"
    std::string backgroundPath;            // "watermark_background_path"
    std::vector<AiMasterWatermarkElement> elementList;  // one entry per usable slogan
    float imageDisplayRect[4] = {};        // left, top, right, bottom
    float videoDisplayRect[4] = {};

    // Texts and elements dropped with their storage; scale kept. Only each element's PNG goes
    // with it: its buffers and crop record are the request record's to release first.
    void reset() {
        std::string().swap(styleId);
        backgroundType = 0;
        for (uint8_t& b : reserved34) b = 0;
        std::string().swap(backgroundColor);
        std::string().swap(backgroundPath);
        std::vector<AiMasterWatermarkElement>().swap(elementList);
        for (float& v : imageDisplayRect) v = 0.0f;
        for (float& v : videoDisplayRect) v = 0.0f;
    }
};

// The names the request record's layout tables use.
using AiWatermarkElement = AiMasterWatermarkElement;
using AiWatermarkInfo = AiMasterWatermarkInfo;

// Gain-map metadata of Ultra HDR data (80 bytes, read by the host's JPEG-R encoder).
struct GainMapMetadata {
    float version;
    float ratioMin[3];
    float ratioMax[3];
    float gamma[3];
    float epsilonSdr[3];
    float epsilonHdr[3];
    float displayRatioSdr;
    float displayRatioHdr;
    float scale;
    int32_t baseImageType;
};

// Gain-map block of Ultra HDR data: three tracked objects. The image (GainMapImage) is a
// buffer_info_t whose data is an owned native block; the metadata is a GainMapMetadata.
struct UltraHDRGainMap {
    union {
        buffer_info_t* pGainMapImage = nullptr;  // the gain-map image
        buffer_info_t* image;
    };
    void** pMetaBlock = nullptr;  // tracked object whose first word is an owned native block
    union {
        void* pExtra = nullptr;  // tracked object
        GainMapMetadata* metadata;
    };
};
using GainMapInfo = UltraHDRGainMap;

struct HdrTransformData;  // the HDR transform's conversion record (2164 bytes)

// Ultra HDR (gain-map) data of an image; owned by the request through pSrcUltraHDRInfo/pUltraHDRInfo.
struct UltraHDRInfo {
    union {
        void* hwBuffer0 = nullptr;   // owned hardware buffer
        void* nv21Image;             // the 8-bit NV21 image of a JPEG-R pair
    };
    void* hwBuffer8 = nullptr;       // owned hardware buffer
    void* p010Image = nullptr;       // the 10-bit P010 image; owned hardware buffer
    void* nativeBlock24 = nullptr;   // owned native block
    int64_t reserved32 = 0;
    void* nativeBlock40 = nullptr;   // owned native block
    int64_t reserved48 = 0;
    union {
        UltraHDRGainMap* pGainMap = nullptr;  // owned gain-map block
        GainMapInfo* gainMap;
    };
    union {
        void* pTracked64 = nullptr;  // owned tracked object
        HdrTransformData* pHdrTransformData;  // conversion record for gallery editing
    };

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
        releaseGainMap();
    }

    // Releases the gain-map block with its three objects and the image's data, when set.
    void releaseGainMap() {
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

// One mask of a segmentation list: an owned 8-bit native block (block8: a second owned block,
// null in the segmentation stages' copies) and the mask's geometry.
struct bokehSegEntry {
    void* block0 = nullptr;
    void* block8 = nullptr;
    uint32_t stride = 0;
    uint32_t scanline = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// A list of segmentation mask pairs, with the crop the segmentation stage gave them.
struct bokehSegInfo {
    int32_t count = 0;
    int32_t doCrop = 0;
    int32_t crop[4] = {};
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

// One mask of the request's segmentation block: an owned 8-bit native block and its geometry.
struct SegMask {
    void* data = nullptr;
    uint64_t reserved8 = 0;
    uint32_t stride = 0;
    uint32_t scanline = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The request's segmentation result block (pSegResult). bokehSeg[0] is the first staged
// segmentation stage's list, the one that also delivers the three masks.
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
    int32_t kind = 0;             // 1: a Bayer mosaic rebuilt from the library's RGB result
    int32_t width = 0;            // pixels
    int32_t height = 0;           // pixels
    int32_t stride = 0;           // bytes per row (width x 2)
    int32_t bytesPerPixel = 2;
    int32_t reserved36 = 0;

    RawImage() = default;
    // An output image: a new RAW16 buffer of width x height (usage 0x20003); no buffer when the
    // size is empty or the allocation fails.
    RawImage(int32_t w, int32_t h, int32_t imageKind) : kind(imageKind), width(w), height(h), stride(w > 0 && w <= 0x3FFFFFFF ? 2 * w : 0) {
        if (stride > 0 && h > 0)
            hwBuffer = dizrec::allocateHardware(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0x20, 0x20003, 3503);
    }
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

// Face restore's result record (264 bytes, host-allocated): at most three restored faces in
// output-image coordinates; version (the library version as an integer) only in entry 0.
struct FaceRestoreResultInfo {
    static constexpr int kMaxFaces = 3;
    struct Face {
        int32_t faceID;
        int32_t blurDetectLevel;
        int32_t doDeblurMode;
        int32_t doFaceSRMode;
        int32_t left;
        int32_t top;
        int32_t width;
        int32_t height;
        float fusionAlpha;
        int32_t lossyValue;
        int32_t blurValue;
        int32_t version;
        uint8_t reserved48[36];
    };
    int32_t faceNum;
    float zoomValue;
    int32_t isoValue;
    Face faces[kMaxFaces];
};
DIZ_CHECK_OFFSET(FaceRestoreResultInfo, faces, 12);
DIZ_CHECK_OFFSET(FaceRestoreResultInfo::Face, fusionAlpha, 32);
DIZ_CHECK_OFFSET(FaceRestoreResultInfo::Face, version, 44);
DIZ_CHECK_SIZE(FaceRestoreResultInfo::Face, 84);
DIZ_CHECK_SIZE(FaceRestoreResultInfo, 264);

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
// Local HDR's request for the single portrait's mask: a non-zero first word asks for it; the
// portrait stores the mask image (168-byte image record whose last word points at a 96-byte
// block) and a copy of its 1024-byte process parameters.
struct PortraitLocalHdrHandOff {
    int32_t wanted = 0;
    int32_t reserved4 = 0;
    void* maskImage = nullptr;
    void* paramCopy = nullptr;
};
DIZ_CHECK_OFFSET(PortraitLocalHdrHandOff, maskImage, 8);
DIZ_CHECK_OFFSET(PortraitLocalHdrHandOff, paramCopy, 16);

// Tone statistics and curve of the refined mask (the "masktune." values of the text dump).
struct MaskTune {
    uint16_t minGain = 0;
    uint16_t maxGain = 0;
    double meanGain = 0;
    double maxStop = 0;
    double referenceMaxGray = 0;
    double boost = 0;
    float headroom = 0;
    int32_t curve = 0;
    int32_t sceneType = 0;
    bool isLowDynamic = false;
};

struct LocalHDRData {
    uint8_t valid = 0;
    uint8_t gainMapEnable = 0;  // set when the refined mask went to the gain-map step
    uint8_t reserved2[2] = {};
    int32_t fdcMode = 0;  // face distortion correction mode
    union {
        void* nativeBlock8 = nullptr;
        void* faceGrid;  // face-rectify mesh (105 x 79 points of two floats)
    };
    int32_t fdcPictureWidth = 0;  // picture the face distortion correction ran on
    int32_t fdcPictureHeight = 0;
    union {
        void* nativeBlock24 = nullptr;
        void* fdcCropSensor;  // four int32
    };
    union {
        void* nativeBlock32 = nullptr;
        void* morphGrid;  // face-beauty morph mesh: 16 rows of (gridCount + 2) x 3 floats
    };
    int32_t morphFaceNum = 0;  // face count of the morph mesh
    int32_t gridCount = 0;
    uint8_t reserved48[8] = {};
    void* hwBuffer56 = nullptr;  // the gain mask (Y8); the watermark uses hwBuffer64 instead when set
    union {
        void* hwBuffer64 = nullptr;  // second gain mask
        void* gainMapBuffer;         // the gain map made from the refined mask
    };
    union {
        void* hwBuffer72 = nullptr;  // turbo HDR's linear mask (16-bit grey)
        void* linearMaskBuffer;
    };
    struct {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    } maskcrop;              // the mask's crop, "maskcrop." keys of the text form
    params_list_t cropList;  // 48-byte entries
    int32_t maskWidth = 0;       // recorded size of the gain mask
    int32_t maskHeight = 0;
    uint8_t reserved128[16] = {};
    void* nativeBlock144 = nullptr;
    void* nativeBlock152 = nullptr;
    void* nativeBlock160 = nullptr;
    uint8_t reserved168[16] = {};
    void* nativeBlock184 = nullptr;
    void* nativeBlock192 = nullptr;
    void* nativeBlock200 = nullptr;
    LocalHDRArrayObject* pArrayObject208 = nullptr;  // tracked
    LocalHDRArrayObject* pArrayObject216 = nullptr;  // tracked
    // Scene values of the capture, written with the linear mask by turbo HDR ("lhdata." keys).
    union {
        int32_t jpegOrientation = 0;
        int32_t rotation;  // clockwise turn of the image: 0, 90, 180, 270
    };
    uint8_t mirror = 0;
    int32_t skipRotate = 0;
    // From here to capMode: the 144-byte block that travels with the picture, in its order.
    float version = 0, length = 0, metaSize = 0, offset = 0;
    float drcGain = 0, scene = 0, overExposureRatio = 0, hdrDetected = 0, hdrEVMinus = 0, hdrEVPlus = 0,
          hdrEVZero = 0, featureType = 0, bracketMode = 0, gyroSqrt = 0, gyroDataX = 0, gyroDataY = 0, gyroDataZ = 0,
          exposureTime = 0, hdrInterval = 0, motionInterval = 0;
    int32_t linearMaskWidth = 0, linearMaskHeight = 0, linearMaskBitDepth = 0;
    float faceNum = 0, faceLumaRatio = 0;
    float faceRoi00 = 0, faceRoi01 = 0, faceRoi10 = 0, faceRoi11 = 0;
    float luxindex = 0;
    int32_t CCT = 0, AIID = 0;
    float maxRatio = 0, imForceScale = 0;
    int32_t physicCameraId = 0, capMode = 0;
    // Refinement state of the request.
    void* bokehMaskBuffer = nullptr;  // Y8 copy of the mask for the bokeh stage; owned
    int32_t ispCropLeft = 0, ispCropTop = 0, ispCropRight = 0, ispCropBottom = 0;  // full-snapshot pixels
    int32_t maskStatus = 0;  // 1..3 after a failed crop derivation, 4 once the data is filled
    MaskTune maskTune;
};
// The block from version to capMode is 36 four-byte values.
static_assert(offsetof(LocalHDRData, capMode) + 4 - offsetof(LocalHDRData, version) == 144,
              "local-HDR values are one 144-byte block");

// Base of the polymorphic object a request owns at offset 34848.
struct DIZRequestObject {
    virtual ~DIZRequestObject() = default;
};

DIZ_CHECK_OFFSET(DIZBuffer, bytes, 8);
DIZ_CHECK_HOST_SIZE(DIZBuffer, 32);
DIZ_CHECK_OFFSET(AiMasterWatermarkElement, elements, 8);
DIZ_CHECK_OFFSET(AiMasterWatermarkElement, elementsLen, 16);
DIZ_CHECK_OFFSET(AiMasterWatermarkElement, left, 24);
DIZ_CHECK_OFFSET(AiMasterWatermarkElement, bottom, 36);
DIZ_CHECK_OFFSET(AiMasterWatermarkElement, png, 40);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkElement, overlapImage, 72);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkElement, nativeBlock, 80);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkElement, gainmapCrop, 96);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkElement, compositeA, 120);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkElement, compositeB, 122);
DIZ_CHECK_HOST_SIZE(AiMasterWatermarkElement, 128);
DIZ_CHECK_OFFSET(AiMasterWatermarkInfo, styleId, 8);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkInfo, backgroundType, 32);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkInfo, backgroundColor, 40);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkInfo, backgroundPath, 64);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkInfo, elementList, 88);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkInfo, imageDisplayRect, 112);
DIZ_CHECK_HOST_OFFSET(AiMasterWatermarkInfo, videoDisplayRect, 128);
DIZ_CHECK_HOST_SIZE(AiMasterWatermarkInfo, 144);
DIZ_CHECK_OFFSET(GainMapMetadata, ratioMin, 4);
DIZ_CHECK_OFFSET(GainMapMetadata, ratioMax, 16);
DIZ_CHECK_OFFSET(GainMapMetadata, gamma, 28);
DIZ_CHECK_OFFSET(GainMapMetadata, epsilonSdr, 40);
DIZ_CHECK_OFFSET(GainMapMetadata, epsilonHdr, 52);
DIZ_CHECK_OFFSET(GainMapMetadata, displayRatioSdr, 64);
DIZ_CHECK_OFFSET(GainMapMetadata, displayRatioHdr, 68);
DIZ_CHECK_OFFSET(GainMapMetadata, scale, 72);
DIZ_CHECK_OFFSET(GainMapMetadata, baseImageType, 76);
DIZ_CHECK_SIZE(GainMapMetadata, 80);
DIZ_CHECK_OFFSET(UltraHDRGainMap, image, 0);
DIZ_CHECK_OFFSET(UltraHDRGainMap, pMetaBlock, 8);
DIZ_CHECK_OFFSET(UltraHDRGainMap, metadata, 16);
DIZ_CHECK_SIZE(UltraHDRGainMap, 24);
DIZ_CHECK_OFFSET(UltraHDRInfo, nv21Image, 0);
DIZ_CHECK_OFFSET(UltraHDRInfo, gainMap, 56);
DIZ_CHECK_OFFSET(UltraHDRInfo, pHdrTransformData, 64);
DIZ_CHECK_OFFSET(UltraHDRInfo, p010Image, 16);
DIZ_CHECK_OFFSET(UltraHDRInfo, nativeBlock24, 24);
DIZ_CHECK_OFFSET(UltraHDRInfo, nativeBlock40, 40);
DIZ_CHECK_OFFSET(UltraHDRInfo, pGainMap, 56);
DIZ_CHECK_OFFSET(UltraHDRInfo, pTracked64, 64);
DIZ_CHECK_SIZE(UltraHDRInfo, 72);
DIZ_CHECK_OFFSET(bokehSegEntry, stride, 16);
DIZ_CHECK_OFFSET(bokehSegEntry, height, 28);
DIZ_CHECK_SIZE(bokehSegEntry, 32);
DIZ_CHECK_OFFSET(bokehSegInfo, doCrop, 4);
DIZ_CHECK_OFFSET(bokehSegInfo, entries, 24);
DIZ_CHECK_OFFSET(SegMask, stride, 16);
DIZ_CHECK_OFFSET(SegMask, height, 28);
DIZ_CHECK_SIZE(SegMask, 32);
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
DIZ_CHECK_OFFSET(LocalHDRData, maskWidth, 120);
DIZ_CHECK_OFFSET(LocalHDRData, maskHeight, 124);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock144, 144);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock160, 160);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock184, 184);
DIZ_CHECK_OFFSET(LocalHDRData, nativeBlock200, 200);
DIZ_CHECK_OFFSET(LocalHDRData, pArrayObject208, 208);
DIZ_CHECK_OFFSET(LocalHDRData, pArrayObject216, 216);
DIZ_CHECK_OFFSET(RawImage, addr, 8);
DIZ_CHECK_OFFSET(RawImage, kind, 16);
DIZ_CHECK_OFFSET(RawImage, width, 20);
DIZ_CHECK_OFFSET(RawImage, height, 24);
DIZ_CHECK_OFFSET(RawImage, stride, 28);
DIZ_CHECK_OFFSET(RawImage, bytesPerPixel, 32);
DIZ_CHECK_SIZE(RawImage, 40);

}  // namespace android

DIZ_CHECK_OFFSET(slogan_info_t, sloganAddr, 16);
DIZ_CHECK_OFFSET(slogan_info_t, KV, 24);
DIZ_CHECK_SIZE(slogan_info_t, 48);
DIZ_CHECK_OFFSET(slogan_info_v, bgType, 8);
DIZ_CHECK_OFFSET(slogan_info_v, makeupX, 12);
DIZ_CHECK_OFFSET(slogan_info_v, makeupY, 16);
DIZ_CHECK_OFFSET(slogan_info_v, slogans, 24);
DIZ_CHECK_OFFSET(slogan_info_v, reserves, 48);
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
