// The record of one capture request as every capture algorithm sees it. The host creates,
// fills and destroys it; steps read and write it in place and hang owned blocks on it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "dizcommon/DIZAlgoTypes.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZBufferInfo.h"
#include "dizcommon/DIZFaceBeautyMesh.h"
#include "dizcommon/DIZFaceRecords.h"
#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/DIZOutputGeometry.h"
#include "dizcommon/DIZPortraitDepth.h"
#include "dizcommon/DIZRecordRelease.h"
#include "dizcommon/DIZResultRecords.h"
#include "dizcommon/DIZVendorTagMap.h"

struct camera_metadata;  // camera metadata (camera_metadata library)

namespace android {

class DIZParamsHolder;
struct FilterEffectInfo;  // dizcommon/DIZFilterEffectInfo.h
class ThreadManager;
class DIZPreProcessorResult;  // the host's pre-processing store (DIZPreProcessorResult.h)
struct SinglePortraitV3;
struct AlgoProcessData;
namespace paral {
struct BokehRearDepthInfo;
struct BokehLocalHdrInfo;
struct FaceRestoreResultInfo;  // dizcommon/DIZAttachedRecords.h
}  // namespace paral

// A 192-byte per-frame entry: plain data and its attributes.
struct AlgoFrameExtInfo {
    uint8_t data[168] = {};
    params_list_t params;
};

// A 32-byte entry of the request's text list: a text and 8 bytes.
struct AlgoStringEntry {
    std::string text;
    int64_t value = 0;
};

// A frame the host delivered early.
struct PreSendFrameInfo {
    void* imagePtr = nullptr;     // the frame's image
    camera_metadata* logicMetadata = nullptr;   // its logical and physical camera metadata (host)
    camera_metadata* physicMetadata = nullptr;
    int64_t frameId = 0;
    int32_t slotIndex = 0;        // dizInputBuff slot the frame replaces (0..23)
    int32_t reserved36 = 0;
};

// A best-frame selection: whether a best frame was found and the slots chosen, in order.
struct PicBestProcResult {
    static constexpr int kMaxSelected = 24;
    int32_t picBestProcessFlag = 0;  // 0 none, 1 a best frame was found, 2 the step ran without a result
    int32_t selectNum = 0;           // entries of selectedFrames in use
    int32_t selectedFrames[kMaxSelected] = {};  // slot positions
};
DIZ_CHECK_SIZE(PicBestProcResult, 104);

// Per-request release callback, run first by the destructor.
using AlgoReleaseCallback = std::function<void(AlgoProcessData*)>;

// "owned" = released by the record (host tracked allocator); "host" = host-owned.
struct AlgoProcessData {
    static constexpr int kMaxBuffers = 24;

    // Header.
    int32_t frameIndex = 0;       // index of the frame this record stands for
    int32_t reserved4 = 0;
    int64_t identity = 0;         // the request's identity (logs)
    int64_t reserved16 = 0;
    DIZCapMode capMode = DIZ_CAPMODE_REAR_NORMAL;  // capture mode
    int32_t cameraId = 0;         // camera id; 1 selects front-camera assets
    int32_t logicCameraId = 0;
    int32_t physicCameraId = 0;
    int32_t frameNum = 0;         // input frames in dizInputBuff; slot frameNum is the output
    int32_t metaIndex = 0;        // frame whose metadata describes the request

    // Slots: inputs 0..frameNum-1, the output at frameNum. Buffers in input slots are owned.
    DIZBufferInfo dizInputBuff[kMaxBuffers];
    std::vector<AlgoFrameExtInfo> frameExtInfos;
    DIZBufferInfo dizJpegBuff;    // private copy of the request image; its imageBuffer is owned

    // Per-frame pointers and metadata.
    RawImage* pOutputRawImage = nullptr;           // RAW output image (new, tracked); owned
    camera_metadata* staticMetadata = nullptr;     // host
    camera_metadata* logicMeta[kMaxBuffers] = {};  // per slot, owned with the slot
    camera_metadata* physicMeta[kMaxBuffers] = {}; // per slot, owned with the slot
    int64_t reserved4272 = 0;
    DIZVendorTagMap* vendorTagMap = nullptr;       // host

    // Lists and small words.
    std::vector<AlgoType> enabledAlgoList;   // algorithms enabled for the request
    std::vector<image_info_t> imageInfoList; // images held for the application
    int32_t reserved4336 = 0;
    int32_t algoState = 0;                   // state word some algorithms set to 0 or 1
    int64_t reserved4344 = 0;
    int32_t reserved4352 = 0;
    int32_t baseFrameIndex = 0;              // base frame chosen by the base-frame step
    uint8_t flag4360 = 0;
    slogan_info_v sloganInfo;                // the application's watermark slogans
    rect_info_t cropRect;                    // the request's crop rectangle
    rect_info_t refCropRect;                 // the application's crop of the reference frame
    ProcessDataResult processDataResult;     // scene and preview results

    uint8_t reserved5096[27072] = {};        // not read by the library
    camera_metadata* zslMetadata = nullptr;  // ZSL exif metadata copy (DIZMetadata::copyMetadata); owned
    params_list_t cropList;                  // the host's crop list after its crop update (48-byte entries)
    // Output geometry (host-filled pointers; the records they point to are the host's).
    camera_metadata* pExifMetadata = nullptr;    // EXIF metadata of the output; may be null
    int32_t mirror = 0;                          // 1: the output was mirrored
    int32_t reserved32212 = 0;
    DIZSideImageInfo* pSideImage[2] = {};        // side images; may be null
    DIZSrcCropRect srcCropRect;                  // upscale window on the unrotated source
    DIZSourceImage* pSourceImage = nullptr;      // the unrotated source image; may be null
    uint8_t reserved32264[168] = {};
    uint8_t reserved32432[400] = {};

    // Owned blocks, hand-over data, result and watermark records, locks.
    SnapFaceInfo* pSnapFaceInfo = nullptr;   // capture face block (new, tracked); owned
    DIZParamsHolder* pParamsHolder = nullptr; // the request's parameters; owned, polymorphic
    // Words of the algorithm subsystems (32848..33143), behind the accessors below.
    int32_t twoIpeBlurlessEn = 0;            // "2IPEBlurlessEn": 1 hands blurless' result to a second
                                             // IPE pass (written by blurless, read by the host)
    PicBestProcResult picBest;               // best-frame selection held in the request
    int32_t reserved32956 = 0;
    PicBestProcResult* pPicBestProcResult = nullptr;  // the best-frame step's result record; host
    int32_t curHDRScene = 0;                 // 0: no HDR scene (scene detection)
    uint8_t mfllR2yEnable = 0;               // 1: the host's raw-to-YUV step runs its multi-frame process
    uint8_t algoWords32973[167] = {};
    int32_t need2IPE = 0;                    // 1: the processed frame goes through the platform's second
                                             // image-processing pass (written by the HDR runs)
    void** pChainBlock33144 = nullptr;       // native block whose first word is another; both owned
    int32_t faceInfoVersion = 0;             // face-information generation, written by its metadata step
    int32_t fbStageMode = 0;                 // face-beauty stage mode (1 or 4)
    SkinMaskData* pFaceSkinMaskCopy = nullptr; // skin-mask copy face information made for this
                                             // request (native record and plane); owned
    uint8_t faceInfoDoneBySinglePortrait = 0; // set by single portrait once it ran face information
    uint8_t faceBeautyDoneBySinglePortrait = 0; // set by single portrait once it ran face beauty
    uint8_t faceWords33170[2] = {};
    int32_t faceBeautyVersion = 0;           // "face_beauty_version", written by face beauty's metadata step
    void* pAlgoInterface = nullptr;          // host's algorithm-interface object (post-process); host
    GroupPhotoInfo* pGroupPhotoInfo = nullptr;             // group-photo record; host
    GroupPhotoDeviceInfo* pGroupPhotoDeviceInfo = nullptr; // its companion; host
    ThreadManager* pThreadManager = nullptr; // single portrait's scheduler while it runs the request
                                             // (face information takes its processing mutex); null otherwise
    int64_t captureSequenceId = -1;          // -1 = unset
    int32_t captureMfnrNum = 0;              // MFNR frame count of the capture
    int32_t hdrDecisionIndex = -1;
    LocalHDRData* pLocalHDRMeta = nullptr;   // local-HDR data block (turbo HDR, hybrid raw); owned
    float reserved33232 = 1.0f;
    uint8_t reserved33236[28] = {};
    DIZNativeBufferPair* pBlock33264 = nullptr; // block of two native buffers (new, tracked); owned
    DIZNativeBufferSet* pBlock33272 = nullptr;  // block of five native buffers (new, tracked); owned
    void* filterLutData = nullptr;           // colour-filter look-up contents; owned native
    int32_t filterLutSize = 0;               // bytes
    int32_t reserved33292 = 0;
    // Watermark edit information (what an editor needs to take the watermark off again), read by
    // the host: the photo under slogan 0 turned to display orientation (owned hardware buffer,
    // 33296), slogan 0 as PNG (33320: flag, then the bytes), its scale (33352), width and height
    // (33356, 33360), border x and Y (33364, 33368), the border colour scale (33372) and black
    // choice (33376), the colour-card colours as text (33377..33463), and the AI-master record
    // (33464).
    void* watermarkOverlapImage = nullptr;
    void* nativeBlock33304 = nullptr;        // owned native block
    int32_t reserved33312 = 0;
    int32_t reserved33316 = 0;
    DIZBuffer watermarkSloganPng;            // slogan 0's bitmap as PNG (owned bytes)
    float watermarkSloganScale = 0.0f;       // 1.0 once written
    uint32_t watermarkSloganWidth = 0;
    uint32_t watermarkSloganHeight = 0;
    int32_t watermarkBorderX = 0;            // slogan 0's "watermark_border_x"
    int32_t watermarkBorderY = 0;            // slogan 0's "watermark_border_Y"
    float watermarkBorderColorScale = 0.0f;  // 1.0 once written
    bool watermarkUseBlackBorder = false;    // the frame was filled black
    char watermarkColorsInfo[87] = {};       // colour-card colours "#RRGGBB,#RRGGBB"; not terminated when full
    AiMasterWatermarkInfo aiMasterWatermarkInfo;  // AI-master watermark elements
    std::vector<image_info_t> imageInfoList2;
    void* spotlightImgo = nullptr;           // hybrid-raw spotlight image for bokeh; owned hardware buffer
    uint8_t reserved33640[32] = {};
    void* nativeBlock33672 = nullptr;        // owned native block
    void* nativeBlock33680 = nullptr;        // owned native block
    uint8_t reserved33688[24] = {};
    std::vector<AlgoStringEntry> stringEntries;
    std::shared_mutex dataMutex;             // reader/writer lock for the host; not taken here
    void* nativeBlock33880 = nullptr;        // owned native blocks
    void* nativeBlock33888 = nullptr;
    void* nativeBlock33896 = nullptr;
    uint8_t reserved33904[24] = {};
    void* hwBuffer33928 = nullptr;           // owned hardware buffer
    uint8_t reserved33936[144] = {};
    int32_t reserved34080 = 0;
    std::vector<PreSendFrameInfo> preSendFrameInfos;  // frames the host delivered early
    void* pObject34112 = nullptr;            // owned object (new, tracked)
    UltraHDRInfo* pSrcUltraHDRInfo = nullptr; // source image's Ultra HDR data; owned
    UltraHDRInfo* pUltraHDRInfo = nullptr;   // output's Ultra HDR data; owned
    SegResultInfo* pSegResult = nullptr;     // segmentation result block; owned
    void* pObject34144 = nullptr;            // owned object (new, tracked)
    void* nativeBlock34152 = nullptr;        // owned native block
    int64_t reserved34160 = 0;
    void* nativeBlock34168 = nullptr;        // owned native block
    int64_t reserved34176 = 0;
    void* nativeBlock34184 = nullptr;        // owned native block
    int64_t reserved34192 = 0;
    // Face beauty's portrait inputs (host pointers; the records are the host's): the depth-of-field
    // mask and its flag, the front depth record, and the portrait block {source image buffer, rear
    // depth record} of a split portrait beauty.
    SkinMaskData* dofMaskData = nullptr;     // single portrait's depth-of-field mask (record and mask
                                             // tracked native blocks); owned
    uint8_t dofMaskDataEnable = 0;
    uint8_t reserved34209[7] = {};
    FbFrontDepthInfo* frontDepthInfo = nullptr;
    FbPortraitBlock portraitBlock;
    // The parallel bokeh's request words: its context, the rear-depth and local-HDR hand-off
    // records (host), the spotlight input and extra output buffers (host, may be null), the
    // blur-edit copy of the first frame (owned hardware buffer) and the real-time bokeh state.
    void* pAlgoContext = nullptr;
    paral::BokehRearDepthInfo* pRearDepthInfo = nullptr;
    paral::BokehLocalHdrInfo* pLocalHdrBokehInfo = nullptr;
    void* spotlightInputBuffer = nullptr;
    void* extraOutputBuffer = nullptr;
    void* blurEditBuffer = nullptr;
    int32_t rtBokehOutputMsg = 0;
    int32_t reserved34292 = 0;
    SinglePortraitV3* pSinglePortraitV3 = nullptr;  // the per-stage single portrait's context; host
    void* blurEditSrcImg = nullptr;          // unblurred copy of frame 0 for later blur editing; owned
                                             // hardware buffer
    PortraitLocalHdrHandOff* pLocalHdrPortrait = nullptr;  // local HDR's request for the portrait mask;
                                             // host record, the blocks it is given are owned here
    // Face beauty's mesh records of a portrait capture: the pipeline's mesh record (host record;
    // the buffer it is given is owned here) and face beauty's output record (its buffer owned).
    FbMeshRecord* pFbMesh = nullptr;
    FbBeautyOutput fbBeautyOutput;
    void* pRgbaImage = nullptr;              // the portrait conversion's RGBA half-float image while it
                                             // exists; host-visible mirror, owned by the conversion object
    int32_t enhanceType = 0;                 // document capture's enhancement type (10) of the output page
    uint8_t reserved34388[44] = {};          // kept for the document capture's words
    void* motionMapCopy = nullptr;           // copy of the base frame's motion map (the tag's bytes); owned
                                             // tracked native block
    int32_t motionMapSize = 0;               // its bytes
    // Mesh coordinates shared by the mesh-correcting stages of a capture: its bytes, the mesh
    // (owned tracked native block), the request's RGBA buffer (host, may be null) and the four
    // result words the face-rectify remap step writes on success.
    int32_t meshCoordSize = 0;
    void* meshCoordData = nullptr;
    void* rgbaHardwareBuffer = nullptr;
    int32_t meshCoordResult[4] = {};
    // Basic tone's vignette hand-off: the record (new, tracked; basictone::VigInfo) and a copy of
    // the vignette table with its bytes (tracked native block); owned.
    void* pBasicToneVigInfo = nullptr;
    void* basicToneVigTable = nullptr;
    int32_t basicToneVigTableSize = 0;
    uint8_t reserved34500[4] = {};
    uint8_t reserved34504[24] = {};
    DIZPreProcessorResult* pPreProcessorResult = nullptr;  // the pre-processing job's store; host
    void* pRefBuffer = nullptr;              // the quick capture's reference-frame descriptor (host)
    int64_t refRequestNumber = 0;            // the quick capture's request number (dump names)
    int32_t aiSceneId = 0;                   // the AI scene id of the capture (4: text)
    uint8_t reserved34556[4] = {};
    // Face restore's P010 copy of the picture (tracked hardware buffer, or null); owned: face
    // restore releases it after its process step, the request when it is still set.
    void* imageBufferP010 = nullptr;
    FaceRestoreResultInfo* pFaceRestoreResult = nullptr;  // face restore's result record (host, may be null)
    uint8_t reserved34576[24] = {};
    FilterEffectInfo* filterEffectInfo = nullptr;  // the colour filter's record of the look (host record)
    void** srcImageSlot = nullptr;           // where the unfiltered capture copy's handle goes; null: no copy
    void* srcImage = nullptr;                // the usual target of srcImageSlot; owned hardware buffer
    uint8_t reserved34624[24] = {};
    uint8_t reserved34648[24] = {};
    int32_t dehazeSuperMode = 0;             // dehaze: 1 when the capture mode is 36
    int32_t dehazeRectifyEnable = 0;         // dehaze: the request's "ai_rectify_enable"
    int32_t dehazeJpegOrientation = 0;       // dehaze: the current frame's JPEG orientation
    int32_t aiCutResultCount = 0;            // AI cut: crops placed in slots 1.. plus one
    int32_t refTextureIn = 0;                // the reference frame's GL textures; face beauty exchanges
    int32_t refTextureOut = 0;               // them once its output holds the beautified frame
    int32_t reserved34696 = 0;
    void* nativeBlock34704 = nullptr;        // owned native block
    params_list_t nativeBlock34704Params;    // its attributes
    int32_t previewDepthWidth = 0;           // preview depth map handed to the capture
    int32_t previewDepthHeight = 0;
    int32_t previewDepthSize = 0;            // bytes
    void* previewDepthBuffer = nullptr;      // owned native block
    params_list_t previewDepthParams;        // "depth_quant_scale", "depth_quant_offset"
    std::mutex releaseCallbackMutex;         // guards releaseCallbacks
    std::vector<AlgoReleaseCallback> releaseCallbacks;  // run first by the destructor
    DIZRequestObject* pObject34848 = nullptr; // owned polymorphic object (new, tracked)

    // Defaults, then reset(): input slots all zero, dizJpegBuff with -1 in qbcMode and hdrType,
    // no slogan entry, no parameter holder.
    AlgoProcessData() { reset(); }
    AlgoProcessData(const AlgoProcessData&) = delete;
    AlgoProcessData& operator=(const AlgoProcessData&) = delete;

    // Back to the empty state. Owned blocks still attached are released first (as the
    // destructor does; zeroing their pointers alone would leak them), then every word is zeroed; refCropRect, preSendFrameInfos, the locks and
    // releaseCallbacks are kept.
    void reset();
    // Releases what input slot index owns (buffers, metadata, the face block's frame block);
    // an index outside 0..23 is ignored.
    void releaseInputBuffer(int32_t index);
    // Runs the release callbacks, then releases the slots and every owned block.
    ~AlgoProcessData();

    // The second-IPE flag "2IPEBlurlessEn".
    int32_t get2IPEBlurlessEn() const { return twoIpeBlurlessEn; }
    void set2IPEBlurlessEn(int32_t value) { twoIpeBlurlessEn = value; }
    // The best-frame selection as the request holds it, and the best-frame step's own record
    // (null while that step has not run).
    const PicBestProcResult& picBestSelection() const { return picBest; }
    PicBestProcResult& picBestSelection() { return picBest; }
    const PicBestProcResult* picBestProcResult() const { return pPicBestProcResult; }
    void setPicBestProcResult(PicBestProcResult* result) { pPicBestProcResult = result; }

    // Adds a callback that the destructor runs first.
    void addReleaseCallback(AlgoReleaseCallback callback) {
        std::lock_guard<std::mutex> lock(releaseCallbackMutex);
        releaseCallbacks.push_back(std::move(callback));
    }

private:
    void releaseSlots();
    void releaseSlogans();
    void releaseWatermarkElements();
    void releaseLocalHdr();
    void releaseSegResult();
    void releaseKeyedBlocks();
    void releaseOwnedBlocks();
};

// Offsets that hold with any C++ library (only vectors before 4520).
DIZ_CHECK_OFFSET(AlgoProcessData, identity, 8);
DIZ_CHECK_OFFSET(AlgoProcessData, capMode, 24);
DIZ_CHECK_OFFSET(AlgoProcessData, cameraId, 28);
DIZ_CHECK_OFFSET(AlgoProcessData, logicCameraId, 32);
DIZ_CHECK_OFFSET(AlgoProcessData, physicCameraId, 36);
DIZ_CHECK_OFFSET(AlgoProcessData, frameNum, 40);
DIZ_CHECK_OFFSET(AlgoProcessData, metaIndex, 44);
DIZ_CHECK_OFFSET(AlgoProcessData, dizInputBuff, 48);
DIZ_CHECK_OFFSET(AlgoProcessData, frameExtInfos, 3696);
DIZ_CHECK_OFFSET(AlgoProcessData, dizJpegBuff, 3720);
DIZ_CHECK_OFFSET(AlgoProcessData, pOutputRawImage, 3872);
DIZ_CHECK_OFFSET(AlgoProcessData, staticMetadata, 3880);
DIZ_CHECK_OFFSET(AlgoProcessData, logicMeta, 3888);
DIZ_CHECK_OFFSET(AlgoProcessData, physicMeta, 4080);
DIZ_CHECK_OFFSET(AlgoProcessData, reserved4272, 4272);
DIZ_CHECK_OFFSET(AlgoProcessData, vendorTagMap, 4280);
DIZ_CHECK_OFFSET(AlgoProcessData, enabledAlgoList, 4288);
DIZ_CHECK_OFFSET(AlgoProcessData, imageInfoList, 4312);
DIZ_CHECK_OFFSET(AlgoProcessData, reserved4336, 4336);
DIZ_CHECK_OFFSET(AlgoProcessData, algoState, 4340);
DIZ_CHECK_OFFSET(AlgoProcessData, reserved4344, 4344);
DIZ_CHECK_OFFSET(AlgoProcessData, reserved4352, 4352);
DIZ_CHECK_OFFSET(AlgoProcessData, baseFrameIndex, 4356);
DIZ_CHECK_OFFSET(AlgoProcessData, flag4360, 4360);
DIZ_CHECK_OFFSET(AlgoProcessData, sloganInfo, 4368);
DIZ_CHECK_OFFSET(AlgoProcessData, cropRect, 4440);
DIZ_CHECK_OFFSET(AlgoProcessData, refCropRect, 4480);
DIZ_CHECK_OFFSET(AlgoProcessData, processDataResult, 4520);
// Offsets that depend on libc++ container sizes.
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved5096, 5096);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, zslMetadata, 32168);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, cropList, 32176);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pExifMetadata, 32200);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, mirror, 32208);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pSideImage, 32216);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, srcCropRect, 32232);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pSourceImage, 32256);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved32432, 32432);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pSnapFaceInfo, 32832);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pParamsHolder, 32840);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, twoIpeBlurlessEn, 32848);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, picBest, 32852);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pPicBestProcResult, 32960);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, curHDRScene, 32968);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, mfllR2yEnable, 32972);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, need2IPE, 33140);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pChainBlock33144, 33144);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, faceInfoVersion, 33152);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, fbStageMode, 33156);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pFaceSkinMaskCopy, 33160);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, faceInfoDoneBySinglePortrait, 33168);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, faceBeautyDoneBySinglePortrait, 33169);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, faceBeautyVersion, 33172);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pAlgoInterface, 33176);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pGroupPhotoInfo, 33184);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pGroupPhotoDeviceInfo, 33192);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pThreadManager, 33200);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, captureSequenceId, 33208);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, captureMfnrNum, 33216);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, hdrDecisionIndex, 33220);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pLocalHDRMeta, 33224);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved33232, 33232);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pBlock33264, 33264);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pBlock33272, 33272);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, filterLutData, 33280);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, filterLutSize, 33288);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, watermarkOverlapImage, 33296);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock33304, 33304);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved33312, 33312);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, watermarkSloganPng, 33320);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, watermarkSloganScale, 33352);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, watermarkSloganWidth, 33356);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, watermarkSloganHeight, 33360);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, watermarkBorderX, 33364);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, watermarkBorderY, 33368);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, watermarkBorderColorScale, 33372);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, watermarkUseBlackBorder, 33376);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, watermarkColorsInfo, 33377);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, aiMasterWatermarkInfo, 33464);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, imageInfoList2, 33608);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, spotlightImgo, 33632);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock33672, 33672);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock33680, 33680);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, stringEntries, 33712);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, dataMutex, 33736);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock33880, 33880);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock33888, 33888);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock33896, 33896);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, hwBuffer33928, 33928);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved34080, 34080);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, preSendFrameInfos, 34088);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pObject34112, 34112);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pSrcUltraHDRInfo, 34120);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pUltraHDRInfo, 34128);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pSegResult, 34136);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pObject34144, 34144);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock34152, 34152);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock34168, 34168);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock34184, 34184);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, dofMaskData, 34200);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, dofMaskDataEnable, 34208);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, frontDepthInfo, 34216);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, portraitBlock, 34224);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pAlgoContext, 34240);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, blurEditBuffer, 34280);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pSinglePortraitV3, 34296);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, blurEditSrcImg, 34304);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pLocalHdrPortrait, 34312);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pFbMesh, 34320);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, fbBeautyOutput, 34328);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pRgbaImage, 34376);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, enhanceType, 34384);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved34388, 34388);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, motionMapCopy, 34432);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, motionMapSize, 34440);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, meshCoordSize, 34444);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, meshCoordData, 34448);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, rgbaHardwareBuffer, 34456);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, meshCoordResult, 34464);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pBasicToneVigInfo, 34480);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, basicToneVigTable, 34488);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, basicToneVigTableSize, 34496);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved34500, 34500);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved34504, 34504);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pPreProcessorResult, 34528);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pRefBuffer, 34536);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, refRequestNumber, 34544);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, aiSceneId, 34552);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved34556, 34556);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, imageBufferP010, 34560);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pFaceRestoreResult, 34568);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved34576, 34576);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, filterEffectInfo, 34600);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, srcImageSlot, 34608);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, srcImage, 34616);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved34624, 34624);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved34648, 34648);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, dehazeSuperMode, 34672);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, dehazeRectifyEnable, 34676);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, dehazeJpegOrientation, 34680);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, aiCutResultCount, 34684);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, refTextureIn, 34688);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, refTextureOut, 34692);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, reserved34696, 34696);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock34704, 34704);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, nativeBlock34704Params, 34712);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, previewDepthWidth, 34736);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, previewDepthHeight, 34740);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, previewDepthSize, 34744);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, previewDepthBuffer, 34752);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, previewDepthParams, 34760);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, releaseCallbackMutex, 34784);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, releaseCallbacks, 34824);
DIZ_CHECK_HOST_OFFSET(AlgoProcessData, pObject34848, 34848);
DIZ_CHECK_HOST_SIZE(AlgoProcessData, 34856);
DIZ_CHECK_HOST_SIZE(AlgoFrameExtInfo, 192);
DIZ_CHECK_HOST_SIZE(AlgoStringEntry, 32);
DIZ_CHECK_OFFSET(PreSendFrameInfo, frameId, 24);
DIZ_CHECK_OFFSET(PreSendFrameInfo, slotIndex, 32);
DIZ_CHECK_SIZE(PreSendFrameInfo, 40);
DIZ_CHECK_HOST_SIZE(std::mutex, 40);
DIZ_CHECK_HOST_SIZE(AlgoReleaseCallback, 48);

}  // namespace android

#include "dizcommon/AlgoProcessData.inl"
