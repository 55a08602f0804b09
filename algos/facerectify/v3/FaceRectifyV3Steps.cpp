// Face rectify, staged generation: pre-process (input frame, working images), line detection
// and correction, with their entries.
#include <chrono>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "facerectify/v3/FaceRectifyV3Dump.h"
#include "facerectify/v3/FaceRectifyV3Util.h"
#include "facerectify/v3/VimoFaceRectifyV3.h"

namespace android {

namespace {

constexpr uint32_t kLineW = 1280, kLineH = 960, kMaskW = 640, kMaskH = 480;
constexpr uint32_t kNv21 = 17, kYuv420 = 35, kRaw = 32, kP010 = 54, kP010Qc = 0x7fa30c0a;
constexpr size_t kMeshBytes = 66360, kCropSensorBytes = 32;

bool tenBit(uint32_t format) { return format == kP010 || format == kP010Qc; }
bool eightBit(uint32_t format) { return format == kNv21 || format == kYuv420; }

using fdcv3::clearSlot;
using fdcv3::setSlot;

void clearRequestSlots(FDCProcessParams& p) {
    for (int slot : {1, 2, 10, 11}) clearSlot(p, slot);
}

void* zeroedBlock(size_t bytes) {
    void* b = DIZMemTrace::Native::malloc(bytes, __FILE__, __LINE__);
    if (b != nullptr) std::memset(b, 0, bytes);
    return b;
}

// Frees what the pointer holds and gives it a new zeroed block (a second run does not leak).
void renewBlock(void*& slot, size_t bytes) {
    DIZMemTrace::Native::free(slot, __FILE__, __LINE__);
    slot = zeroedBlock(bytes);
}

Image* newImageArray(size_t count) {
    auto* images = new Image[count]();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(images, sizeof(Image) * count, __FILE__, __LINE__));
    return images;
}
void deleteImageArray(Image* images) {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(images, __FILE__, __LINE__));
    delete[] images;
}

long long elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

namespace fdcv3 {

void clearSlot(FDCProcessParams& p, int slot) {
    p.reseverdDataTag[slot] = nullptr;
    p.reseverdData[slot] = nullptr;
    p.reseverdDataSize[slot] = 0;
}

void freeLocalHdrMesh(LocalHDRData* hdr) {
    if (hdr == nullptr) return;
    DIZMemTrace::Native::free(hdr->faceGrid, __FILE__, __LINE__);
    DIZMemTrace::Native::free(hdr->fdcCropSensor, __FILE__, __LINE__);
    hdr->faceGrid = nullptr;
    hdr->fdcCropSensor = nullptr;
}

void setSlot(FDCProcessParams& p, int slot, const char* tag, void* block, int32_t size) {
    p.reseverdDataTag[slot] = tag;
    p.reseverdData[slot] = block;
    p.reseverdDataSize[slot] = size;
}

bool lockedView(void* buffer, DizBufferPlanes& view) {
    view.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &view, kLockUsage, -1) != 0) return false;
    camDizBufferUnlock(buffer);
    return true;
}

int chosenFrame(AlgoProcessData* data) {
    if (data->capMode == static_cast<DIZCapMode>(2) && data->pParamsHolder->get<bool>("faceinfo_serial_process", false))
        return 0;
    return data->pParamsHolder->get<int>("copied_base_frame_index", 0);
}

}  // namespace fdcv3

bool VimoFaceRectifyV3::preProcessed() const {
    return mPreProcessStatus == 0 && mInputImages != nullptr && mInputImages->image != nullptr &&
           mInputImages->imageNum == 3;
}

int VimoFaceRectifyV3::getPreInputImage(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr || mInputImages == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "PFDCProcessParams %p", static_cast<void*>(data));
        return -1;
    }
    const int index = fdcv3::chosenFrame(data);
    DIZ_LOGI(ALGO_RECTIFY, "usingIndex = %d", index);
    // An index outside the inputs names no frame.
    if (index < 0 || index >= data->frameNum || index >= AlgoProcessData::kMaxBuffers) return -1;
    void* input = data->dizInputBuff[index].imageBuffer;
    DizBufferPlanes planes;
    if (!fdcv3::lockedView(input, planes)) return -1;
    DIZ_LOGI(ALGO_RECTIFY, "role %d, format: 0x%x, width %d, height %d", data->dizInputBuff[index].role, planes.format,
             planes.width, planes.height);
    if (!eightBit(planes.format) && !tenBit(planes.format)) {
        DIZ_LOGE(ALGO_RECTIFY, "format:%d not support", static_cast<int>(planes.format));
        return -1;
    }
    Image* images = newImageArray(3);
    mInputImages->image = images;
    mInputImages->imageNum = 0;
    auto fdOf = [this](void* buffer) { return mZeroCopy != 0 ? camDizBufferGetFd(buffer) : 0; };
    bool ok = prepareImage(&planes, &images[0], data, fdOf(input)) == 0;
    if (!ok) DIZ_LOGE(ALGO_RECTIFY, "prepareImage err:%d", 1);
    struct Work {
        void** buffer;
        uint32_t w, h;
        const char* missing;
    };
    const Work work[] = {
        {&mLineImgBuffer, kLineW, kLineH, "mLineImgBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed"},
        {&mMaskImgBuffer, kMaskW, kMaskH, "mMaskImgBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed"},
    };
    for (int i = 0; ok && i < 2; ++i) {
        const Work& w = work[i];
        if (DIZMemTrace::HardwareBuff::allocate(w.w, w.h, kNv21, w.buffer, fdcv3::kOutputUsage, __FILE__, __LINE__) != 0 ||
            *w.buffer == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "%s", w.missing);
            ok = false;
            break;
        }
        DizBufferPlanes view;
        ok = fdcv3::lockedView(*w.buffer, view) && prepareImage(&view, &images[i + 1], data, fdOf(*w.buffer)) == 0;
        if (!ok && i == 0) DIZ_LOGE(ALGO_RECTIFY, "prepareImage err:%d", 1);
        if (!ok && i == 1) DIZ_LOGE(ALGO_RECTIFY, "prepareImage err: %d", 1);
    }
    if (!ok) {
        deleteImageArray(images);
        mInputImages->image = nullptr;
        for (void** b : {&mLineImgBuffer, &mMaskImgBuffer}) {
            if (*b != nullptr) DIZMemTrace::HardwareBuff::release(*b, __FILE__, __LINE__);
            *b = nullptr;
        }
        return -1;
    }
    mInputImages->imageNum = 3;
    DIZ_LOGI(ALGO_RECTIFY, "srcImage:%p, lineImage:%p,maskImage:%p", static_cast<void*>(images[0].planes[0].data),
             static_cast<void*>(images[1].planes[0].data), static_cast<void*>(images[2].planes[0].data));
    return 0;
}

int VimoFaceRectifyV3::preProcess(AlgoProcessData* data) {
    AutoTimeCalculater unitTimer("faceRectifyPreProcess");
    AutoTimeCalculater timer("VimoFaceRectifyV3::preProcess");
    DIZTraceScope trace("preProcess");
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "preProcess X! pParam is null");
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    if (mResourceSaving != 0) {
        DIZ_LOGI(ALGO_RECTIFY, "mResourceSaving = %d", mResourceSaving);
        const int ret = initAlgo(&mFDCInitParams, 16);
        if (ret != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "initAlgo failed with ret = %d", ret);
            return -1;
        }
    }
    const int index = fdcv3::chosenFrame(data);
    DIZ_LOGI(ALGO_RECTIFY, "usingFrameIndex: %d", index);
    if (index < 0 || index >= data->frameNum || index >= AlgoProcessData::kMaxBuffers) {
        DIZ_LOGE(ALGO_RECTIFY, "usingFrameIndex %d outside the %d input frames", index, data->frameNum);
        mPreProcessStatus = -1;
        return -1;
    }
    DizBufferPlanes planes;
    DIZBufferManager::getLockPlanes(data->dizInputBuff[index].imageBuffer, &planes, fdcv3::kLockUsage, -1);
    if (planes.format == kRaw) {
        DIZ_LOGE(ALGO_RECTIFY, "raw format %d nor support, return", static_cast<int>(planes.format));
        return 0;
    }
    const bool redo = (mFDCInitParams.imageformat == 6 && tenBit(planes.format)) ||
                      (mFDCInitParams.imageformat == 9 && eightBit(planes.format));
    DIZ_LOGI(ALGO_RECTIFY, "needRedoInit %d, inputBufferPlanes format %d, mFDCInitParams imageformat %d ", redo,
             static_cast<int>(planes.format), mFDCInitParams.imageformat);
    if (redo) {
        uninitAlgo(&mFDCReleaseParams);
        DIZParamsHolder& params = *data->pParamsHolder;
        const bool ten = params.get<int>("10bits_enable", 0) != 0 || params.get<int>("ultra_hdr_enable", 0) != 0;
        mFDCInitParams.imageformat = ten ? 9 : 6;
        mFDCInitParams.nMode = getCapMode(data);
        const int ret = initAlgo(&mFDCInitParams, 16);
        DIZ_LOGI(ALGO_RECTIFY, "needRedoInit, capMode %d imageformat %d, ret: %d", mFDCInitParams.nMode,
                 mFDCInitParams.imageformat, ret);
    }
    mFDCProcessParams.zoomRatio = static_cast<float>(data->pParamsHolder->get<double>("zoom_ratio", 1.0));
    doScreenTypeFlip(data);
    int status = prepareFDCProcessParams(data);
    if (status != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "getFDCProcessParams fail, ret:%d", -1);
        status = -1;
    } else if (getPreInputImage(data) != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "getPreInputImage fail, ret: %d", -1);
        status = -1;
    } else {
        if (mDumpEnable != 0 || mFaceDetectDebug) {
            const std::string title = data->pParamsHolder->getValue("picture_title");
            if (!title.empty()) {
                std::snprintf(mDumpPrefix, sizeof(mDumpPrefix), "%s", title.c_str());
            } else {
                getFormatTime(mDumpPrefix, static_cast<int>(sizeof(mDumpPrefix)));
            }
        }
        mFDCProcessParams.procType = 0;
        clearRequestSlots(mFDCProcessParams);
        if (mDumpEnable != 0) {
            const Image& first = mInputImages->image[0];
            std::snprintf(mDumpTxtPath, sizeof(mDumpTxtPath), "%sfdcdump/%s_fdcdump_%ux%u.txt",
                          DIZDump::getDumpPath().c_str(), mDumpPrefix, static_cast<uint32_t>(first.imageWidth),
                          static_cast<uint32_t>(first.imageHeight));
            fdcv3::dumpPreProcess(mDumpTxtPath, mFDCInitParams, mInputImages, mFDCProcessParams, mDumpPrefix);
        }
        status = processImage(mInputImages, nullptr, &mFDCProcessParams, nullptr, nullptr);
        if (status != 0) DIZ_LOGE(ALGO_RECTIFY, "facerectify preprocess fail, ret: %d", status);
    }
    mPreProcessStatus = status;
    DIZ_LOGI(ALGO_RECTIFY, "estoc-timecost: %lld", elapsedMs(start));
    return status;
}

int VimoFaceRectifyV3::lineDetectProcess(AlgoProcessData* data) {
    DIZTraceScope trace("lineDetectProcess");
    if (data == nullptr || !preProcessed()) {
        DIZ_LOGE(ALGO_RECTIFY, " pParam %p, status: %d", static_cast<void*>(data), mPreProcessStatus);
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    Image* own = newImageArray(1);
    own[0] = mInputImages->image[1];
    InputImage input{};
    input.image = own;
    input.imageNum = 1;
    mFDCProcessParams.procType = 1;
    if (mDumpEnable != 0) fdcv3::dumpLineDetect(mDumpTxtPath, &input, mFDCProcessParams, mDumpPrefix);
    const int ret = processImage(&input, nullptr, &mFDCProcessParams, nullptr, nullptr);
    if (ret != 0) DIZ_LOGE(ALGO_RECTIFY, "processParams is null! ret = %d", ret);
    deleteImageArray(own);
    DIZ_LOGI(ALGO_RECTIFY, "estoc-timecost: %lld", elapsedMs(start));
    return ret;
}

int VimoFaceRectifyV3::process(AlgoProcessData* data) {
    AutoTimeCalculater timer("faceRectifyProcess");
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, " pParam %p", static_cast<void*>(data));
        return -1;
    }
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyProcess, cameraId %d, debugFlag: %d", data->logicCameraId, mDumpEnable);
    void* input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    const bool viewed = fdcv3::lockedView(input, planes);
    const int fd = viewed ? camDizBufferGetFd(input) : 0;
    doScreenTypeFlip(data);
    FDCProcessParams& p = mFDCProcessParams;
    clearRequestSlots(p);
    LocalHDRData* hdr = data->pLocalHDRMeta;
    if (hdr == nullptr) {
        // The mesh and crop-sensor blocks have no home: nothing is corrected.
        DIZ_LOGE(ALGO_RECTIFY, "pLocalHDRInfo is null, no correction");
        releaseResource(data);
        return -1;
    }
    if (hdr->valid != 0) {
        hdr->fdcMode = p.nMode;
        hdr->fdcPictureWidth = static_cast<int32_t>(planes.width);
        hdr->fdcPictureHeight = static_cast<int32_t>(planes.height);
        renewBlock(hdr->faceGrid, kMeshBytes);
        renewBlock(hdr->fdcCropSensor, kCropSensorBytes);
        setSlot(p, 1, "getFDCResultMesh", hdr->faceGrid, static_cast<int32_t>(kMeshBytes));
        setSlot(p, 2, "getFDCropSensor", hdr->fdcCropSensor, 8);
    } else {
        // Blocks an earlier step left in the record are freed, not only dropped: they would leak.
        fdcv3::freeLocalHdrMesh(hdr);
    }
    int result = 0;
    if (planes.format == kRaw) {
        DIZ_LOGE(ALGO_RECTIFY, "raw format %d nor support, return", static_cast<int>(planes.format));
    } else if (!preProcessed()) {
        DIZ_LOGE(ALGO_RECTIFY, "preprocess not complete, status: %d", mPreProcessStatus);
    } else {
        DIZTraceScope trace("faceRectifyProcessV3");
        Image* source = newImageArray(1);
        result = prepareImage(&planes, source, data, fd);
        if (result != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "prepareImage err: %d", result);
        } else {
            if (mFaceDetectDebug) {
                DIZ_LOGI(ALGO_RECTIFY, "common draw Face in ori");
                fdcv3::drawFaceRect(mSceneInfo.headBoxStr, *source, true);
            }
            mInputImages->image[0] = *source;
            InputImage in{};
            in.image = source;
            in.imageNum = 1;
            uint32_t format = planes.format;
            if (getPlatform() == 1 && format == kNv21) format = data->cameraId != 0 ? kNv21 : kYuv420;
            void* output = nullptr;
            if (DIZMemTrace::HardwareBuff::allocate(planes.width, planes.height, format, &output, fdcv3::kOutputUsage,
                                                    __FILE__, __LINE__) != 0 ||
                output == nullptr) {
                DIZ_LOGE(ALGO_RECTIFY, "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed");
                result = -1;
            } else {
                DizBufferPlanes outPlanes;
                Image outImage{};
                fdcv3::lockedView(output, outPlanes);
                result = prepareImage(&outPlanes, &outImage, data, camDizBufferGetFd(output));
                if (result != 0) {
                    DIZ_LOGE(ALGO_RECTIFY, "prepareImage err: %d", result);
                    DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
                } else {
                    p.procType = 2;
                    if (mDumpEnable != 0) fdcv3::dumpProcessParams(mDumpTxtPath, &in, p, mDumpPrefix);
                    result = processImage(&in, &outImage, &p, nullptr, nullptr);
                    if (mDumpEnable != 0)
                        fdcv3::dumpFrame(fdcv3::folder() + fdcv3::imageFileName("%s_fdcdump_process_dst_%ux%u_%ux%u.NV21",
                                                                                mDumpPrefix, outImage),
                                         outImage);
                    if (result == 0) {
                        data->pParamsHolder->set<bool>("facerectify_effective", true);
                        DIZ_LOGI(ALGO_RECTIFY, "set KEY_FACERECTIFY_EFFECTIVE true!");
                        DIZMemTrace::HardwareBuff::release(input, __FILE__, __LINE__);
                        data->dizInputBuff[0].imageBuffer = output;
                    } else {
                        DIZ_LOGE(ALGO_RECTIFY, "fdc process fail! ret = %d", result);
                        data->pParamsHolder->set<bool>("facerectify_effective", false);
                        DIZ_LOGI(ALGO_RECTIFY, "set KEY_FACERECTIFY_EFFECTIVE false!");
                        fdcv3::freeLocalHdrMesh(hdr);
                        clearSlot(p, 1);
                        clearSlot(p, 2);
                        DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
                    }
                }
            }
        }
        deleteImageArray(source);
    }
    releaseResource(data);
    return result;
}

int faceRectifyPreProcessV3(AlgoProcessData* data) {
    if (fdcv3::bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3BoundObject(data);
    if (self == nullptr) {
        // Bound through the locked look-up, so a register unit binding now finds the same object.
        self = faceRectifyV3HandleObject(data);
        if (self == nullptr) return -1;
        if (!self->mAlgoInited) faceRectifyRegisterV3(data);
        if (!self->mSegInited) faceRectifySegmentRegisterV3(data);
        if (!self->mFaceDetectInited) faceRectifyFaceDetectRegisterV3(data);
    }
    return self->preProcess(data);
}

namespace {

// A process entry: the request's bound object runs the step; none bound: -1.
int onBound(AlgoProcessData* data, int (VimoFaceRectifyV3::*step)(AlgoProcessData*)) {
    if (fdcv3::bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3BoundObject(data);
    if (self == nullptr) {
        fdcv3::logNoHandle(data);
        return -1;
    }
    return (self->*step)(data);
}

}  // namespace

int faceRectifyLineDetectProcessV3(AlgoProcessData* data) {
    return onBound(data, &VimoFaceRectifyV3::lineDetectProcess);
}

int faceRectifyProcessV3(AlgoProcessData* data) { return onBound(data, &VimoFaceRectifyV3::process); }

int faceRectifyProcessDiffV3(AlgoProcessData* data) { return onBound(data, &VimoFaceRectifyV3::processDiff); }

int faceRectifyProcessRemapV3(AlgoProcessData* data) { return onBound(data, &VimoFaceRectifyV3::processRemap); }

}  // namespace android
