// Member functions of android::AlgoProcessData (included by AlgoProcessData.h).
// Releases go through the host's tracked allocator with the common header's name and the line
// numbers the host's records expect.
#pragma once

#include <cstring>

namespace android {

inline void AlgoProcessData::releaseInputBuffer(int32_t index) {
    if (index < 0 || index >= kMaxBuffers) return;
    DIZBufferInfo& slot = dizInputBuff[index];
    dizrec::releaseHardware(slot.imageBuffer, 4252);
    dizrec::releaseHardware(slot.tdataBuffer, 4257);
    dizrec::freeNative(logicMeta[index], 4262);
    dizrec::freeNative(physicMeta[index], 4267);
    if (SnapFaceInfo* face = pSnapFaceInfo) {
        if (index < SnapFaceInfo::kFrameBlocks) dizrec::freeNative(face->frameBlocks[index], 4272);
    }
}

// Input slots 0..frameNum-1, then the slots the library filled beyond them: those its steps
// listed, or, for a request without that list, the group-photo range.
inline void AlgoProcessData::releaseSlots() {
    for (int32_t i = 0; i < frameNum && i < kMaxBuffers; ++i) releaseInputBuffer(i);
    if (pParamsHolder == nullptr) return;
    if (pParamsHolder->hasValue(dizrec::kLibrarySlotsKey)) {
        const uint32_t listed = dizrec::parseSlotList(pParamsHolder->getValue(dizrec::kLibrarySlotsKey));
        pParamsHolder->removeValue(dizrec::kLibrarySlotsKey);
        for (int32_t i = 0; i < kMaxBuffers; ++i) {
            if (listed & (1u << i)) releaseInputBuffer(i);
        }
        return;
    }
    int32_t start = dizrec::getInt32(pParamsHolder, "group_photo_start_index", frameNum);
    const int32_t end = dizrec::getInt32(pParamsHolder, "group_photo_end_index", frameNum);
    if (start >= end) return;
    if (start < 0) start = 0;
    for (int32_t i = start; i < end && i < kMaxBuffers; ++i) releaseInputBuffer(i);
}

// Each slogan's bitmap and the blocks its list names.
inline void AlgoProcessData::releaseSlogans() {
    for (slogan_info_t& slogan : sloganInfo.slogans) {
        if (slogan.sloganAddr != 0) {
            DIZMemTrace::Native::free(reinterpret_cast<void*>(static_cast<uintptr_t>(slogan.sloganAddr)),
                                      DIZ_COMMON_FILE, 3883);
            slogan.sloganAddr = 0;
        }
        if (void* bmp = dizrec::takeListedBlock(slogan.KV, "waterwarkbmpobj", DIZMemTrace::Kind::Native))
            DIZMemTrace::Native::free(bmp, DIZ_COMMON_FILE, 3888);
        if (void* elems = dizrec::takeListedBlock(slogan.KV, "watermark_elements", DIZMemTrace::Kind::Native))
            DIZMemTrace::Native::free(elems, DIZ_COMMON_FILE, 3892);
    }
}

inline void AlgoProcessData::releaseWatermarkElements() {
    for (AiMasterWatermarkElement& e : aiMasterWatermarkInfo.elementList) {
        if (e.png.engaged) e.png.clear();
        dizrec::freeNative(e.nativeBlock, 4013);
        dizrec::releaseHardware(e.overlapImage, 4018);
        if (e.gainmapCrop != nullptr) {
            dizrec::freeNative(e.gainmapCrop->data, 4021);
            dizrec::deleteTracked(e.gainmapCrop, 4021);
        }
    }
}

inline void AlgoProcessData::releaseLocalHdr() {
    LocalHDRData* h = pLocalHDRMeta;
    if (h == nullptr) return;
    dizrec::freeNative(h->nativeBlock8, 4034);
    dizrec::freeNative(h->nativeBlock24, 4039);
    dizrec::freeNative(h->nativeBlock32, 4044);
    dizrec::releaseHardware(h->hwBuffer56, 4049);
    dizrec::releaseHardware(h->hwBuffer64, 4054);
    dizrec::releaseHardware(h->hwBuffer72, 4059);
    dizrec::releaseHardware(h->bokehMaskBuffer, 4060);
    dizrec::freeNative(h->nativeBlock144, 4064);
    dizrec::freeNative(h->nativeBlock152, 4069);
    dizrec::freeNative(h->nativeBlock160, 4074);
    dizrec::freeNative(h->nativeBlock184, 4079);
    for (LocalHDRArrayObject** obj : {&h->pArrayObject208, &h->pArrayObject216}) {
        if (*obj == nullptr) continue;
        delete[] (*obj)->array;
        (*obj)->array = nullptr;
    }
    dizrec::deleteTracked(h->pArrayObject208, 4084);
    dizrec::deleteTracked(h->pArrayObject216, 4089);
    dizrec::freeNative(h->nativeBlock192, 4094);
    dizrec::freeNative(h->nativeBlock200, 4099);
    dizrec::deleteTracked(pLocalHDRMeta, 4104);
}

inline void AlgoProcessData::releaseSegResult() {
    SegResultInfo* seg = pSegResult;
    if (seg == nullptr) return;
    dizrec::freeNative(seg->portraitSeg.data, 4179);
    dizrec::freeNative(seg->hairSeg.data, 4183);
    dizrec::freeNative(seg->petSeg.data, 4187);
    for (bokehSegInfo& list : seg->bokehSeg) list.release();
    dizrec::deleteTracked(pSegResult, 4193);
}

// Blocks whose addresses steps left under parameter keys.
inline void AlgoProcessData::releaseKeyedBlocks() {
    DIZParamsHolder* h = pParamsHolder;
    if (h == nullptr) return;
    using Kind = DIZMemTrace::Kind;
    if (void* p = dizrec::takeKeyedBlock(h, "aicutparambmpobj", Kind::Native))
        DIZMemTrace::Native::free(p, DIZ_COMMON_FILE, 4210);
    if (void* p = dizrec::takeKeyedBlock(h, "thdr_grf_info", Kind::Native))
        DIZMemTrace::Native::free(p, DIZ_COMMON_FILE, 4214);
    if (void* p = dizrec::takeKeyedBlock(h, "hybridRawMetadata", Kind::Native))
        DIZMemTrace::Native::free(p, DIZ_COMMON_FILE, 4218);
    if (void* p = dizrec::takeKeyedBlock(h, "hdrTransformHLGGamma", Kind::Object)) {
        dizrec::untrack(p, 4222);
        delete[] static_cast<int32_t*>(p);
    }
    if (void* p = dizrec::takeKeyedBlock(h, "hdrTransformSRGBGamma", Kind::Object)) {
        dizrec::untrack(p, 4226);
        delete[] static_cast<int32_t*>(p);
    }
    if (void* p = dizrec::takeKeyedBlock(h, "local_awb_debuginfo", Kind::Object)) {
        // A rect_info_t used as holder: size in its first word, the copied bytes at offset 8.
        rect_info_t* info = static_cast<rect_info_t*>(p);
        void* data = nullptr;
        static_assert(offsetof(rect_info_t, right) == 8, "debug block pointer sits at offset 8");
        std::memcpy(&data, &info->right, sizeof(data));
        if (data != nullptr) DIZMemTrace::Native::free(data, DIZ_COMMON_FILE, 4232);
        dizrec::deleteTracked(info, 4236);
    }
}

// Everything the record owns apart from the parameter holder and the object at 34848, in the
// order the host's records expect; every pointer is cleared after its release.
inline void AlgoProcessData::releaseOwnedBlocks() {
    releaseSlots();
    dizrec::releaseHardware(dizJpegBuff.imageBuffer, 3872);
    if (pOutputRawImage != nullptr) dizrec::deleteTracked(pOutputRawImage, 3877);
    releaseSlogans();
    dizrec::freeNative(zslMetadata, 3880);

    // The skin-mask copy face information recorded on the request (never a mask the face block
    // merely points at: the factory's own or hybrid raw's).
    if (pFaceSkinMaskCopy != nullptr) {
        if (pSnapFaceInfo != nullptr && pSnapFaceInfo->skinMaskData == pFaceSkinMaskCopy)
            pSnapFaceInfo->skinMaskData = nullptr;
        dizrec::freeNative(pFaceSkinMaskCopy->Y, 3901);
        dizrec::freeNative(pFaceSkinMaskCopy, 3905);
    }
    if (SnapFaceInfo* face = pSnapFaceInfo) {
        // Frame blocks of slots that were not released with their slot go with the face block.
        for (void*& block : face->frameBlocks) dizrec::freeNative(block, 4272);
        void* group = face->groupSnapFaceFFdData;
        dizrec::deleteTrackedRaw(group, 3911);
        face->groupSnapFaceFFdData = nullptr;
        void* groupAttr = face->groupSnapFaceAttrData;
        dizrec::deleteTrackedRaw(groupAttr, 3916);
        face->groupSnapFaceAttrData = nullptr;
        void* block = pSnapFaceInfo;
        dizrec::deleteTrackedRaw(block, 3919);
        pSnapFaceInfo = nullptr;
    }
    dizrec::releaseHardware(hwBuffer33928, 3924);
    dizrec::releaseHardware(blurEditBuffer, 34280);
    if (void* p = dizrec::takeKeyedBlock(pParamsHolder, "face_restore_crop_rect", DIZMemTrace::Kind::Object)) {
        FaceRestoreCropRect* rect = static_cast<FaceRestoreCropRect*>(p);
        dizrec::deleteTracked(rect, 3929);
    }
    if (DIZNativeBufferPair* b = pBlock33264) {
        dizrec::freeNative(b->buffer0, 3936);
        dizrec::freeNative(b->buffer1, 3941);
        dizrec::deleteTracked(pBlock33264, 3947);
    }
    if (DIZNativeBufferSet* b = pBlock33272) {
        static const int kLines[5] = {3953, 3958, 3963, 3968, 3973};
        for (int i = 0; i < 5; ++i) dizrec::freeNative(b->entries[i].buffer, kLines[i]);
        dizrec::deleteTracked(pBlock33272, 3979);
    }
    dizrec::freeNative(filterLutData, 3984);
    filterLutSize = 0;
    dizrec::releaseHardware(watermarkOverlapImage, 3989);
    dizrec::freeNative(nativeBlock33304, 3994);
    if (watermarkSloganPng.engaged) watermarkSloganPng.clear();
    releaseWatermarkElements();
    dizrec::releaseHardware(spotlightImgo, 4027);
    dizrec::releaseHardware(blurEditSrcImg, 4028);
    if (pLocalHdrPortrait != nullptr) {
        // The mask image's last word points at its 96-byte block.
        if (pLocalHdrPortrait->maskImage != nullptr) {
            void* block = nullptr;
            std::memcpy(&block, static_cast<uint8_t*>(pLocalHdrPortrait->maskImage) + 160, sizeof(block));
            dizrec::freeNative(block, 4031);
        }
        dizrec::freeNative(pLocalHdrPortrait->maskImage, 4032);
        dizrec::freeNative(pLocalHdrPortrait->paramCopy, 4033);
    }
    if (pFbMesh != nullptr) dizrec::freeNative(pFbMesh->buffer, 4034);
    dizrec::freeNative(fbBeautyOutput.buffer, 4035);
    if (dofMaskData != nullptr) {
        void* mask = dofMaskData->Y;
        void* record = dofMaskData;
        dizrec::freeNative(mask, 4029);
        dizrec::freeNative(record, 4030);
        dofMaskData = nullptr;
    }
    releaseLocalHdr();
    if (pChainBlock33144 != nullptr) {
        dizrec::freeNative(*pChainBlock33144, 4110);
        dizrec::freeNative(pChainBlock33144, 4113);
    }
    dizrec::freeNative(nativeBlock33672, 4118);
    dizrec::freeNative(nativeBlock33680, 4123);
    dizrec::freeNative(nativeBlock33880, 4128);
    dizrec::freeNative(nativeBlock33888, 4133);
    dizrec::freeNative(nativeBlock33896, 4138);
    dizrec::deleteTrackedRaw(pObject34112, 4143);
    dizrec::freeNative(nativeBlock34184, 4148);
    dizrec::deleteTracked(pUltraHDRInfo, 4153);
    dizrec::deleteTracked(pSrcUltraHDRInfo, 4158);
    dizrec::freeNative(nativeBlock34152, 4163);
    dizrec::freeNative(nativeBlock34168, 4168);
    dizrec::freeNative(nativeBlock34704, 4173);
    params_list_t().swap(nativeBlock34704Params);
    releaseSegResult();
    dizrec::deleteTrackedRaw(pObject34144, 4198);
    params_list_t().swap(previewDepthParams);
    dizrec::freeNative(previewDepthBuffer, 4204);
    dizrec::freeNative(motionMapCopy, 4208);
    dizrec::freeNative(meshCoordData, 34448);
    meshCoordSize = 0;
    dizrec::deleteTrackedRaw(pBasicToneVigInfo, 34480);
    dizrec::freeNative(basicToneVigTable, 34488);
    basicToneVigTableSize = 0;
    dizrec::releaseHardware(srcImage, 34616);
    dizrec::releaseHardware(imageBufferP010, 34560);
    motionMapSize = 0;
    releaseKeyedBlocks();
}

inline void AlgoProcessData::reset() {
    releaseOwnedBlocks();

    // 1. Header and input slots.
    frameIndex = 0;
    identity = 0;
    reserved16 = 0;
    capMode = DIZ_CAPMODE_REAR_NORMAL;
    cameraId = logicCameraId = physicCameraId = 0;
    frameNum = 0;
    metaIndex = 0;
    for (DIZBufferInfo& slot : dizInputBuff) slot = DIZBufferInfo::zeroed();
    // 2, 3. Per-frame entries; the private JPEG slot keeps -1 in qbcMode and hdrType.
    frameExtInfos.clear();
    dizJpegBuff = DIZBufferInfo();
    // 4. Per-frame pointers (the host's static metadata and tag map are only forgotten).
    pOutputRawImage = nullptr;
    staticMetadata = nullptr;
    for (int i = 0; i < kMaxBuffers; ++i) logicMeta[i] = physicMeta[i] = nullptr;
    reserved4272 = 0;
    vendorTagMap = nullptr;
    // 5. Lists and small words, slogans.
    enabledAlgoList.clear();
    imageInfoList.clear();
    reserved4336 = 0;
    algoState = 0;
    reserved4344 = 0;
    reserved4352 = 0;
    baseFrameIndex = 0;
    flag4360 = 0;
    sloganInfo.bgWidth = sloganInfo.bgHeight = sloganInfo.bgType = 0;
    sloganInfo.makeupX = sloganInfo.makeupY = 0;
    sloganInfo.slogans.clear();
    params_list_t().swap(sloganInfo.reserves);
    // 6, 7. Crop rectangle (refCropRect kept) and results.
    cropRect.left = cropRect.top = cropRect.right = cropRect.bottom = 0;
    params_list_t().swap(cropRect.params);
    processDataResult.reset();
    // 8, 9. Reserved blocks, face block, parameter holder.
    std::memset(reserved5096, 0, sizeof(reserved5096));
    zslMetadata = nullptr;
    params_list_t().swap(cropList);
    pExifMetadata = nullptr;
    mirror = reserved32212 = 0;
    pSideImage[0] = pSideImage[1] = nullptr;
    srcCropRect = DIZSrcCropRect();
    pSourceImage = nullptr;
    std::memset(reserved32264, 0, sizeof(reserved32264));
    std::memset(reserved32432, 0, sizeof(reserved32432));
    pSnapFaceInfo = nullptr;
    if (pParamsHolder != nullptr) {
        dizrec::deleteTracked(pParamsHolder, 3798);
    }
    // 10. Algorithm words and owned block pointers.
    twoIpeBlurlessEn = 0;
    picBest = PicBestProcResult();
    reserved32956 = 0;
    pPicBestProcResult = nullptr;
    curHDRScene = 0;
    mfllR2yEnable = 0;
    std::memset(algoWords32973, 0, sizeof(algoWords32973));
    need2IPE = 0;
    pChainBlock33144 = nullptr;
    faceInfoVersion = 0;
    fbStageMode = 0;
    pFaceSkinMaskCopy = nullptr;
    faceInfoDoneBySinglePortrait = 0;
    faceBeautyDoneBySinglePortrait = 0;
    std::memset(faceWords33170, 0, sizeof(faceWords33170));
    faceBeautyVersion = 0;
    pAlgoInterface = nullptr;
    pGroupPhotoInfo = nullptr;
    pGroupPhotoDeviceInfo = nullptr;
    pThreadManager = nullptr;
    captureSequenceId = -1;
    captureMfnrNum = 0;
    hdrDecisionIndex = -1;
    pLocalHDRMeta = nullptr;
    reserved33232 = 1.0f;
    std::memset(reserved33236, 0, sizeof(reserved33236));
    pBlock33264 = nullptr;
    pBlock33272 = nullptr;
    filterLutData = nullptr;
    filterLutSize = 0;
    reserved33292 = 0;
    watermarkOverlapImage = nullptr;
    nativeBlock33304 = nullptr;
    reserved33312 = 0;
    watermarkSloganPng.clear();
    watermarkSloganScale = 0.0f;
    watermarkSloganWidth = watermarkSloganHeight = 0;
    watermarkBorderX = watermarkBorderY = 0;
    watermarkBorderColorScale = 0.0f;
    watermarkUseBlackBorder = false;
    std::memset(watermarkColorsInfo, 0, sizeof(watermarkColorsInfo));
    // 11. AI-master watermark record.
    aiMasterWatermarkInfo.reset();
    // 12. Second image list, text entries and the owned words after them.
    imageInfoList2.clear();
    stringEntries.clear();
    spotlightImgo = nullptr;
    std::memset(reserved33640, 0, sizeof(reserved33640));
    nativeBlock33672 = nativeBlock33680 = nullptr;
    std::memset(reserved33688, 0, sizeof(reserved33688));
    nativeBlock33880 = nativeBlock33888 = nativeBlock33896 = nullptr;
    std::memset(reserved33904 + 16, 0, sizeof(reserved33904) - 16);  // from offset 33920
    hwBuffer33928 = nullptr;
    std::memset(reserved33936, 0, sizeof(reserved33936));
    reserved34080 = 0;
    pObject34112 = nullptr;
    pSrcUltraHDRInfo = pUltraHDRInfo = nullptr;
    pSegResult = nullptr;
    pObject34144 = nullptr;
    nativeBlock34152 = nativeBlock34168 = nativeBlock34184 = nullptr;
    reserved34160 = reserved34176 = reserved34192 = 0;
    dofMaskData = nullptr;
    dofMaskDataEnable = 0;
    std::memset(reserved34209, 0, sizeof(reserved34209));
    frontDepthInfo = nullptr;
    portraitBlock = FbPortraitBlock();
    pAlgoContext = nullptr;
    pRearDepthInfo = nullptr;
    pLocalHdrBokehInfo = nullptr;
    spotlightInputBuffer = extraOutputBuffer = blurEditBuffer = nullptr;
    rtBokehOutputMsg = reserved34292 = 0;
    pSinglePortraitV3 = nullptr;
    blurEditSrcImg = nullptr;
    pLocalHdrPortrait = nullptr;
    pFbMesh = nullptr;
    fbBeautyOutput = FbBeautyOutput();
    pRgbaImage = nullptr;
    enhanceType = 0;
    std::memset(reserved34388, 0, sizeof(reserved34388));
    motionMapCopy = nullptr;
    motionMapSize = 0;
    meshCoordSize = 0;
    meshCoordData = nullptr;
    rgbaHardwareBuffer = nullptr;
    std::memset(meshCoordResult, 0, sizeof(meshCoordResult));
    pBasicToneVigInfo = basicToneVigTable = nullptr;
    basicToneVigTableSize = 0;
    std::memset(reserved34500, 0, sizeof(reserved34500));
    std::memset(reserved34504, 0, sizeof(reserved34504));
    pPreProcessorResult = nullptr;
    pRefBuffer = nullptr;
    refRequestNumber = 0;
    aiSceneId = 0;
    std::memset(reserved34556, 0, sizeof(reserved34556));
    imageBufferP010 = nullptr;
    pFaceRestoreResult = nullptr;
    std::memset(reserved34576, 0, sizeof(reserved34576));
    filterEffectInfo = nullptr;
    srcImageSlot = nullptr;
    srcImage = nullptr;
    std::memset(reserved34624, 0, sizeof(reserved34624));
    std::memset(reserved34648, 0, sizeof(reserved34648));
    dehazeSuperMode = dehazeRectifyEnable = dehazeJpegOrientation = 0;
    aiCutResultCount = 0;
    refTextureIn = 0;
    refTextureOut = 0;
    // 13. Attribute block and preview depth hand-over.
    params_list_t().swap(nativeBlock34704Params);
    reserved34696 = 0;
    nativeBlock34704 = nullptr;
    previewDepthWidth = previewDepthHeight = previewDepthSize = 0;
    previewDepthBuffer = nullptr;
    params_list_t().swap(previewDepthParams);
    // 14. Owned polymorphic object.
    if (pObject34848 != nullptr) dizrec::deleteTracked(pObject34848, 3850);
}

inline AlgoProcessData::~AlgoProcessData() {
    {
        std::lock_guard<std::mutex> lock(releaseCallbackMutex);
        for (AlgoReleaseCallback& callback : releaseCallbacks) {
            if (callback) callback(this);
        }
    }
    releaseOwnedBlocks();
    dizrec::deleteTracked(pParamsHolder, 4239);
    dizrec::deleteTracked(pObject34848, 4245);
}

}  // namespace android
