// The record of one preview or video frame as the preview decisions and nodes see it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/DIZRecordRelease.h"
#include "dizcommon/DIZResultRecords.h"
#include "dizcommon/DIZVendorTagMap.h"

struct camera_metadata;

namespace android {

class DIZParamsHolder;

// Owns its containers and the parameter holder; owns sloganBuffer only when the holder's
// "slogan_buffer_is_copied" is true.
struct AlgoPreviewProcessData {
    int32_t frameNumber = -1;                 // the frame's number
    int32_t reserved4 = 0;
    int64_t identity = 0;                     // the frame's identity
    int32_t streamKind = 0;                   // stream kind as the host sets it
    int32_t cameraId = 0;                     // 1 selects the front-camera library variant
    int32_t logicCameraId = 0;
    int32_t physicCameraId = 0;
    std::vector<image_info_t> extraImages;    // further images of the frame
    std::vector<image_info_t> inputImages;    // one per physical camera
    std::vector<image_info_t> outputImages = std::vector<image_info_t>(1);  // one zeroed entry
    camera_metadata* metadata = nullptr;      // the frame's camera metadata; host
    DIZVendorTagMap* vendorTagMap = nullptr;  // host
    int64_t reserved120 = 0;
    std::vector<int64_t> values128;           // not copied by the copying constructor
    uint32_t watermarkWord = 0;               // watermark bitmap: the word handed to the watermark library
    int32_t watermarkHeight = 0;              // watermark bitmap rows
    int32_t watermarkWidth = 0;               // watermark bitmap columns
    int32_t reserved164 = 0;
    void* sloganBuffer = nullptr;             // watermark bitmap pixels: luma, then interleaved chroma
    params_list_t params176;
    int64_t reserved200 = 0;
    void* outputBufferSupplier = nullptr;     // host function that supplies the video/surface buffer
    void* windowBuff = nullptr;               // the attached surface buffer; null while none
    int64_t outputTimeStamp = 0;              // nanoseconds: the output's, once an output buffer is attached, or of the buffer handed back
    int32_t passedFrameMarker = 0;            // 1: stands for a frame that went on
    int32_t queuedFrameMarker = 0;            // 1: stands for a frame a node kept
    int32_t streamGeometry[2] = {};           // stream geometry words
    int32_t reserved248[2] = {4, 4};
    int32_t faceBeautyFlag = 0;               // set by face beauty
    int32_t dropOutput = 0;                   // 1: the record leaves without an output
    int64_t carryWord = 0;                    // set by the host on arriving frames; cleared on a late hand-back
    uint8_t isVideoLastFrame = 0;             // set on the last record of a video stream
    uint8_t reserved273[3] = {};
    uint8_t videoProcessFlag = 0;             // set by the host on frames a video start-up may use
    uint8_t reserved277[3] = {};
    int32_t teleEisWord = 0;                  // 1: the stability test ran for the frame
    int32_t reserved284 = 1;
    int64_t secondTimeStamp = 0;              // the frame's second timestamp
    ProcessDataResult processDataResult;      // scene-detection and preview pipeline results
    int32_t keepWord = 1;                     // 0: a hyperlapse frame that is not kept
    DIZParamsHolder* pParamsHolder = nullptr; // the frame's parameters; owned
    int64_t reserved888 = 0;
    std::vector<std::string> strings896;
    params_list_t params920;

    AlgoPreviewProcessData() { processDataResult.reset(); }

    // A copy of other with its own parameter holder (the holder's clone) and, when the holder
    // marks the slogan buffer as copied, its own copy of the slogan buffer. Null gives an empty
    // record.
    explicit AlgoPreviewProcessData(const AlgoPreviewProcessData* other);

    AlgoPreviewProcessData(const AlgoPreviewProcessData&) = delete;
    AlgoPreviewProcessData& operator=(const AlgoPreviewProcessData&) = delete;

    // Releases the slogan buffer when owned, then the parameter holder.
    ~AlgoPreviewProcessData();

private:
    void copySloganBuffer(const AlgoPreviewProcessData& other);
};

DIZ_CHECK_OFFSET(AlgoPreviewProcessData, identity, 8);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, streamKind, 16);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, cameraId, 20);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, logicCameraId, 24);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, physicCameraId, 28);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, extraImages, 32);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, inputImages, 56);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, outputImages, 80);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, metadata, 104);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, vendorTagMap, 112);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved120, 120);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, values128, 128);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, watermarkWord, 152);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, watermarkHeight, 156);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, watermarkWidth, 160);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved164, 164);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, sloganBuffer, 168);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, params176, 176);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved200, 200);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, outputBufferSupplier, 208);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, windowBuff, 216);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, outputTimeStamp, 224);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, passedFrameMarker, 232);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, queuedFrameMarker, 236);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, streamGeometry, 240);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved248, 248);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, faceBeautyFlag, 256);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, dropOutput, 260);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, carryWord, 264);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, isVideoLastFrame, 272);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, videoProcessFlag, 276);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, teleEisWord, 280);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved284, 284);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, secondTimeStamp, 288);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, processDataResult, 296);
DIZ_CHECK_HOST_OFFSET(AlgoPreviewProcessData, keepWord, 872);
DIZ_CHECK_HOST_OFFSET(AlgoPreviewProcessData, pParamsHolder, 880);
DIZ_CHECK_HOST_OFFSET(AlgoPreviewProcessData, reserved888, 888);
DIZ_CHECK_HOST_OFFSET(AlgoPreviewProcessData, strings896, 896);
DIZ_CHECK_HOST_OFFSET(AlgoPreviewProcessData, params920, 920);
DIZ_CHECK_HOST_SIZE(AlgoPreviewProcessData, 944);

inline AlgoPreviewProcessData::AlgoPreviewProcessData(const AlgoPreviewProcessData* other) : outputImages() {
    processDataResult.reset();
    if (other == nullptr) {
        DIZREC_LOGE("AlgoPreviewProcessData copy from a null record: empty record");
        outputImages.resize(1);
        return;
    }
    frameNumber = other->frameNumber;
    identity = other->identity;
    streamKind = other->streamKind;
    cameraId = other->cameraId;
    logicCameraId = other->logicCameraId;
    physicCameraId = other->physicCameraId;
    extraImages = other->extraImages;
    inputImages = other->inputImages;
    outputImages = other->outputImages;
    metadata = other->metadata;
    vendorTagMap = other->vendorTagMap;
    reserved120 = other->reserved120;
    watermarkWord = other->watermarkWord;
    watermarkHeight = other->watermarkHeight;
    watermarkWidth = other->watermarkWidth;
    reserved164 = other->reserved164;
    sloganBuffer = other->sloganBuffer;
    params176 = other->params176;
    reserved200 = other->reserved200;
    outputBufferSupplier = other->outputBufferSupplier;
    windowBuff = other->windowBuff;
    outputTimeStamp = other->outputTimeStamp;
    passedFrameMarker = other->passedFrameMarker;
    queuedFrameMarker = other->queuedFrameMarker;
    streamGeometry[0] = other->streamGeometry[0];
    streamGeometry[1] = other->streamGeometry[1];
    reserved248[0] = other->reserved248[0];
    reserved248[1] = other->reserved248[1];
    dropOutput = other->dropOutput;
    isVideoLastFrame = other->isVideoLastFrame;
    std::memcpy(reserved273, other->reserved273, sizeof(reserved273));
    videoProcessFlag = other->videoProcessFlag;
    std::memcpy(reserved277, other->reserved277, sizeof(reserved277));
    teleEisWord = other->teleEisWord;
    reserved284 = other->reserved284;
    secondTimeStamp = other->secondTimeStamp;
    faceBeautyFlag = 0;
    carryWord = 0;
    processDataResult = other->processDataResult;
    keepWord = other->keepWord;
    pParamsHolder = other->pParamsHolder != nullptr ? other->pParamsHolder->clone() : nullptr;
    reserved888 = other->reserved888;
    strings896 = other->strings896;
    params920 = other->params920;
    copySloganBuffer(*other);
}

// The copy owns a slogan buffer of "slogan_buffer_size" bytes. At most the bytes the source
// buffer really holds (as the memory trace knows it) are copied; the rest is zero. A buffer the
// copy cannot own (size 0, unknown source size, failed allocation) is not released by the copy.
inline void AlgoPreviewProcessData::copySloganBuffer(const AlgoPreviewProcessData& other) {
    if (pParamsHolder == nullptr || sloganBuffer == nullptr) return;
    if (!dizrec::getBool(pParamsHolder, "slogan_buffer_is_copied", false)) return;
    const int32_t size = dizrec::getInt32(pParamsHolder, "slogan_buffer_size", 0);
    if (size == 0) {
        // The pointer stays shared: the source owns it, so this copy must not release it.
        pParamsHolder->setValue("slogan_buffer_is_copied", "0");
        return;
    }
    const size_t sourceSize = DIZMemTrace::allocationSize(other.sloganBuffer);
    void* copy = nullptr;
    if (size < 0) {
        DIZREC_LOGE("slogan_buffer_size %d is negative: slogan not copied", size);
    } else if (sourceSize == 0) {
        DIZREC_LOGE("slogan buffer %p is not a tracked block, its size is unknown: slogan not copied",
                    other.sloganBuffer);
    } else if ((copy = DIZMemTrace::Native::malloc(static_cast<size_t>(size), DIZ_COMMON_FILE, 4442)) == nullptr) {
        DIZREC_LOGE("slogan buffer copy of %d bytes failed", size);
    } else {
        const size_t n = std::min(static_cast<size_t>(size), sourceSize);
        if (n < static_cast<size_t>(size)) {
            DIZREC_LOGW("slogan_buffer_size %d exceeds the slogan buffer's %zu bytes: copy bounded", size,
                        sourceSize);
            std::memset(static_cast<uint8_t*>(copy) + n, 0, static_cast<size_t>(size) - n);
        }
        std::memcpy(copy, other.sloganBuffer, n);
    }
    sloganBuffer = copy;
}

inline AlgoPreviewProcessData::~AlgoPreviewProcessData() {
    if (sloganBuffer != nullptr && pParamsHolder != nullptr &&
        dizrec::getBool(pParamsHolder, "slogan_buffer_is_copied", false)) {
        dizrec::freeNative(sloganBuffer, 4452);
    }
    if (pParamsHolder != nullptr) dizrec::deleteTracked(pParamsHolder, 4457);
}

}  // namespace android
