// Per-stage single portrait, steps 23 to 26: segmentation (with the EV- or spotlight image),
// blur map, depth-of-field mask and render.
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "singleportrait/SinglePortraitCopy.h"
#include "singleportrait/SinglePortraitParams.h"
#include "singleportrait/v3/SinglePortraitV3Internal.h"

namespace android {

namespace {

constexpr int kTurboHdr = 65;

// Returns zero-filled memory with no constructor run, so T has to be usable as all-zero bytes.
// Null stands for both a failed allocation and n of 0, and callers treat the two alike. The result
// goes back through freeTracked or the same DIZMemTrace::Native::free, not through delete.
template <class T>
T* trackedArray(size_t n) {
    if (n == 0) return nullptr;
    return static_cast<T*>(DIZMemTrace::Native::calloc(n, sizeof(T), dizBaseName(__FILE__), __LINE__));
}

void freeTracked(void* p) { DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__); }

// The image list always comes from the shared context, so a stage must set imageNum and the image
// records before calling. The parameters are passed separately, which lets a stage hand over a
// private copy with its own procType. A return of 0 means success.
int libraryCall(SinglePortraitV3* c, Image* out, BokehProcessParam* params) {
    return c->mBokehAlgoHandle->processImage(&c->param.imageList, out, params, nullptr, nullptr, TIME_PROCESS_NONE);
}

// A processing stage's checks: context, adapter, request, bypass.
SinglePortraitV3* stageContext(AlgoProcessData* data) {
    SinglePortraitV3* c = v3::loadedContext();
    if (c == nullptr) return nullptr;
    // The one message covers two cases: a null request and an active bypass. Either way the stage
    // ends with -1 before it touches the request or the library.
    if (data == nullptr || v3::bypass()) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "tParam is null");
        return nullptr;
    }
    return c;
}

bool turboHdrEnabled(AlgoProcessData* data) {
    for (AlgoType t : data->enabledAlgoList)
        if (static_cast<int>(t) == kTurboHdr) return true;
    return false;
}

// Image record of a locked view: 8-bit (format 5) or 10-bit (format 9). The 8-bit record too
// carries the view's row stride and scanline rather than the width and height: the copies keep
// the frame's padded rows, which tight strides would shear.
void describe(Image& image, const DizBufferPlanes& view, uint32_t w, uint32_t h, bool tenBit) {
    portrait::describeView(image, tenBit ? 9 : 5, view, w, h);
    // A 4:2:0 frame has 1.5 samples per pixel and each 10-bit sample takes two bytes, hence 3
    // bytes per pixel. A 4000 x 3000 frame gives 36,000,000. This is the tight size; row padding
    // shows only in the plane strides.
    if (tenBit) image.imageSize = static_cast<int32_t>(w * h * 3);
}

// Closes the dump a stage wrote before its library call: erased when the call succeeded, kept
// under the failure suffix otherwise, so only failed runs leave their inputs behind.
void settleDump(int status, const char* failed) {
    if (status == 0) {
        v3::sceneDump().eraseDump();
    } else {
        v3::sceneDump().renameDumpSuffix(failed);
    }
}


// Local HDR's request for the portrait mask: the library's mask image (its block in the record's
// last word) and a copy of the process parameters, replacing what an earlier capture left.
void handLocalHdrMask(SinglePortraitV3* c, AlgoProcessData* data) {
    // Ownership of the mask block, the image record and the parameter copy passes to the hand-off.
    // They stay there until a later capture replaces them.
    PortraitLocalHdrHandOff* handOff = data->pLocalHdrPortrait;
    if (handOff == nullptr || handOff->wanted == 0) return;
    void* block = trackedArray<uint8_t>(96);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "OOM");
        return;
    }
    Image record;
    // The field is not declared as a pointer, so the address is copied in as raw bytes. The
    // library then finds the block to fill through this word.
    std::memcpy(record.reserved160, &block, sizeof(block));
    // Runs before anything old is freed, so when it fails the earlier capture's mask and
    // parameters stay in place and only the new block is dropped.
    if (c->mBokehAlgoHandle->getParameters(&record) != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "getParameters for localhdr fail");
        freeTracked(block);
        return;
    }
    // The old block can be reached only through the old record, so its address is read from byte
    // 160 before the record itself is freed.
    if (handOff->maskImage != nullptr) {
        void* old = nullptr;
        std::memcpy(&old, static_cast<uint8_t*>(handOff->maskImage) + 160, sizeof(old));
        freeTracked(old);
        freeTracked(handOff->maskImage);
    }
    freeTracked(handOff->paramCopy);
    auto* image = trackedArray<Image>(1);
    auto* params = trackedArray<BokehProcessParam>(1);
    // The two allocations are judged separately: if one fails, the other is still delivered and
    // the missing one is handed over as null. A reader of the hand-off has to check each pointer.
    if (image == nullptr || params == nullptr) DIZ_LOGE(ALGO_BOKEH, "OOM");
    if (image != nullptr) {
        // Written a second time so that the delivered record carries this block whatever
        // getParameters left in the word. The next capture frees the address it finds there.
        std::memcpy(record.reserved160, &block, sizeof(block));
        *image = record;
    } else {
        // Without an image record nothing would own the block, so it is freed here.
        freeTracked(block);
    }
    if (params != nullptr) *params = c->param.bokehProcessParam;
    handOff->maskImage = image;
    handOff->paramCopy = params;
}

}  // namespace

// Makes at most one library call, chosen in this order: spotlight image, EV- image, base frame
// alone. It checks the bypass itself instead of using stageContext, because a bypassed capture
// must still free its frame copies, release the spotlight buffer and serve local HDR. The image
// list it allocates stays in the context for the later stages.
int dvAridoSegmentProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("dvAridoSegmentProcess");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test E");
    SinglePortraitV3* c = v3::loadedContext();
    if (c == nullptr) return -1;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input dvAridoSegmentProcess is NULL!");
        return -1;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, procData: %p, input0: %p", static_cast<void*>(c),
             static_cast<void*>(data), data->dizInputBuff[0].imageBuffer);
    SinglePortraitParamV3& p = c->param;
    // An EV- copy that failed leaves the EV- image out.
    const bool ev = isSinglePortraitNagEvEnable_V3(data) && p.evCopy != nullptr;
    int32_t* arrays[5];
    // Frees what only the segmentation reads: the face arrays and both frame copies. The image
    // list is not among them, since the blur map, mask and render stages go on using it.
    auto freeInputs = [&] {
        portrait::freeFaceArrays(arrays);
        portrait::freeCopy(p.baseCopy, dizBaseName(__FILE__), __LINE__);
        portrait::freeCopy(p.evCopy, dizBaseName(__FILE__), __LINE__);
    };
    int result = 0;
    if (!portrait::allocFaceArrays(portrait::faceCount(p.faceRoiInfo), arrays)) {
        freeInputs();
        DIZ_LOGW(ALGO_SINGLEPORTRAIT, "malloc fail!");
        p.faceRoiInfo.ROICount = 0;
        handLocalHdrMask(c, data);
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test X");
        return 0;
    }
    const uint32_t W = p.basePlanes.width, H = p.basePlanes.height;
    const bool spotlight = data->spotlightImgo != nullptr;
    // Slot 1 holds either the spotlight or the EV- image, never both. With both present the count
    // is still 2 and the spotlight image takes the slot.
    const size_t images = ev || spotlight ? 2 : 1;
    p.imageList.image = trackedArray<Image>(images);
    if (p.imageList.image == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "imageList malloc fail!");
        freeInputs();
        return -1;
    }
    p.imageList.imageNum = static_cast<uint32_t>(images);
    // This record points into the base copy, which is freed at the end of the stage. The blur map
    // stage therefore has to describe image 0 anew before the library sees it again.
    describe(p.imageList.image[0], p.basePlanes, W, H, p.ultraHdrEnable != 0);
    BokehProcessParam& bp = p.bokehProcessParam;
    portrait::fillSegmentParams(bp, p.basePlanes, p.faceRoiInfo, arrays, p.effect, p.iso, p.aecLux);
    // Has to follow fillSegmentParams so that this value is the one that stands. The parameters
    // number their formats separately from the image records, where 10-bit is 9.
    if (p.ultraHdrEnable != 0) bp.format = 7;  // 10-bit input
    // Lets a cancel reach a running library call. The pointer stays in the shared parameters, so
    // the later stages pass it on as well.
    bp.processCallback = processCallback;
    if (spotlight && !v3::bypass()) {
        // The crop is attempted only when the turbo HDR algorithm is enabled; otherwise the
        // spotlight buffer is used as it came. It must precede the lock below, which reads the
        // size the record is built from.
        if (turboHdrEnabled(data) && doCropSpolightImg(data) != 0) {
            freeInputs();
            return -1;
        }
        DizBufferPlanes s;
        camDizBufferLockPlanes(data->spotlightImgo, &s, 51, -1);
        Image& img = p.imageList.image[1];
        img = Image();
        img.imageWidth = static_cast<int32_t>(s.width);
        img.imageHeight = static_cast<int32_t>(s.height);
        img.format = 39;
        img.numPlane = 1;
        // One plane with two bytes per pixel: 1000 x 750 gives 1,500,000. Padding is left out of
        // the size and reported through the row stride and scanline below.
        img.imageSize = static_cast<int32_t>(s.width * s.height * 2);
        img.planes[0] = {static_cast<int32_t>(s.width), static_cast<int32_t>(s.height),
                         static_cast<int32_t>(s.planes[0].rowStride), static_cast<int32_t>(s.planes[0].scanline),
                         static_cast<int32_t>(s.width * s.height * 2), 0, static_cast<uint8_t*>(s.planes[0].data)};
        bp.procType = kProcSegmentSpotlight;
        if (v3::dumpEnable()) v3::dumpGray(s, "spotlight");
        result = libraryCall(c, nullptr, &bp);
        // The record in slot 1 points straight into the locked buffer, so the lock is held until
        // the library call has returned.
        camDizBufferUnlock(data->spotlightImgo);
    } else if (ev && !v3::bypass()) {
        describe(p.imageList.image[1], p.evPlanes, W, H, p.ultraHdrEnable != 0);
        bp.procType = kProcSegmentEv;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "evPlanes.planes[0].data %p", p.evPlanes.planes[0].data);
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "evPlanes.planes[1].data %p", p.evPlanes.planes[1].data);
        if (v3::dumpEnable()) v3::dumpFrameZero(data, "segment ev- input");
        libraryCall(c, nullptr, &bp);
        portrait::freeCopy(p.evCopy, dizBaseName(__FILE__), __LINE__);
    } else if (!v3::bypass()) {
        p.imageList.imageNum = 1;
        bp.procType = kProcSegment;
        result = libraryCall(c, nullptr, &bp);
        if (result != 0) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "processImage error!");
    }
    // None of the three branches ran under bypass, so result would still be 0. Setting it here
    // rather than returning early lets the clean-up below take place.
    if (v3::bypass()) result = -1;
    freeInputs();
    // The arrays behind these pointers have just been freed. The later stages reuse or copy this
    // block and handLocalHdrMask copies it below, so the pointers must be cleared first.
    bp.faceLeft = bp.faceTop = bp.faceWidth = bp.faceHeight = bp.faceYaw = nullptr;
    // This stage gives up the request's hold on the spotlight buffer; the null keeps a later step
    // from releasing it twice.
    if (data->spotlightImgo != nullptr) {
        DIZMemTrace::HardwareBuff::release(data->spotlightImgo, dizBaseName(__FILE__), __LINE__);
        data->spotlightImgo = nullptr;
    }
    handLocalHdrMask(c, data);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test X");
    return result;
}

int dvAridoBlurmapProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("dvAridoBlurmapProcess");
    SinglePortraitV3* c = stageContext(data);
    if (c == nullptr) return -1;
    SinglePortraitParamV3& p = c->param;
    // Without a segmentation there is no image 0 to rewrite.
    if (p.imageList.image == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "imageList is null");
        return -1;
    }
    // Written into the shared block, unlike in the mask and render stages, which set procType on a
    // local copy.
    p.bokehProcessParam.procType = kProcBlurmap;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "blurmap plane[0]: %p, plane[1]: %p",
             static_cast<void*>(p.imageList.image[0].planes[0].data), static_cast<void*>(p.imageList.image[0].planes[1].data));
    DizBufferPlanes view;
    if (camDizBufferLockPlanes(data->dizInputBuff[0].imageBuffer, &view, 2, -1) != 0) return -1;
    camDizBufferUnlock(data->dizInputBuff[0].imageBuffer);
    if (v3::dumpEnable()) singlePortraitDumpImage_V3(c, view, "BokehBlurmap_input");
    // Segmentation may have left a count of 2. From here on only the base image counts; slot 1
    // stays allocated but is no longer shown to the library.
    p.imageList.imageNum = 1;
    describe(p.imageList.image[0], view, view.width, view.height, p.ultraHdrEnable != 0);
    v3::sceneDump().dumpData(&p.imageList, sizeof(p.imageList), "dvAridoBlurmapProcess__pAlgoParam_listImage");
    const int result = libraryCall(c, nullptr, &p.bokehProcessParam);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p, image: %p",
             static_cast<void*>(c), static_cast<void*>(&p), static_cast<void*>(&p.imageList),
             static_cast<void*>(p.imageList.image));
    settleDump(result, "dvAridoBlurmapProcessFailed");
    return result;
}

int dvAridoDofmaskProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("dvAridoDofmaskProcess");
    SinglePortraitV3* c = stageContext(data);
    if (c == nullptr) return -1;
    SinglePortraitParamV3& p = c->param;
    // The mask holder is created on first use and belongs to the request. A holder or pixel buffer
    // already there is reused.
    if (data->dofMaskData == nullptr) {
        data->dofMaskData = trackedArray<SkinMaskData>(1);
        if (data->dofMaskData == nullptr) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "dofdata is null");
            return -1;
        }
    }
    SkinMaskData* dof = data->dofMaskData;
    const uint32_t W = p.basePlanes.width, H = p.basePlanes.height;
    if (dof->Y == nullptr) dof->Y = trackedArray<uint8_t>(static_cast<size_t>(W) * H);
    if (dof->Y == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "dofImg is null");
        freeTracked(dof);
        data->dofMaskData = nullptr;
        return -1;
    }
    Image& out = p.dofImage;
    out = Image();
    out.imageWidth = static_cast<int32_t>(W);
    out.imageHeight = static_cast<int32_t>(H);
    out.numPlane = 1;
    // The mask's own W x H bytes, not 3 x W x H / 2: the library is not told of bytes the mask lacks.
    out.imageSize = static_cast<int32_t>(W * H);
    // The mask is tightly packed, so stride equals width and scanline equals height. A 4000 x 3000
    // mask takes 12,000,000 bytes. The library writes directly into dof->Y.
    out.planes[0] = {static_cast<int32_t>(W), static_cast<int32_t>(H), static_cast<int32_t>(W),
                     static_cast<int32_t>(H), static_cast<int32_t>(W * H), 0, dof->Y};
    dof->stride = static_cast<int32_t>(W);
    dof->scanline = static_cast<int32_t>(H);
    dof->width = static_cast<int32_t>(W);
    dof->height = static_cast<int32_t>(H);
    p.imageList.imageNum = 1;
    BokehProcessParam params = p.bokehProcessParam;
    params.procType = kProcDofmask;
    v3::sceneDump().dumpData(&p.imageList, sizeof(p.imageList), "dvAridoDofmaskProcess__pAlgoParam_listImage");
    v3::sceneDump().dumpData(&out, sizeof(out), "dvAridoDofmaskProcess__pAlgoParam_outDofImage");
    const int result = libraryCall(c, &out, &params);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p, image: %p",
             static_cast<void*>(c), static_cast<void*>(&p), static_cast<void*>(&p.imageList), static_cast<void*>(&out));
    // Readers of the mask should go by this flag, not by the pointer: after a failed call the
    // buffer is still attached but the flag is 0.
    data->dofMaskDataEnable = result == 0 ? 1 : 0;
    settleDump(result, "dvAridoDofmaskProcessFailed");
    return result;
}

// Works on the image list as the blur map stage left it and adds no image of its own. The output
// argument is null, and procType is set on a copy so the shared parameters stay as they were.
int dvAridoRenderProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("dvAridoRenderProcess");
    SinglePortraitV3* c = stageContext(data);
    if (c == nullptr) return -1;
    SinglePortraitParamV3& p = c->param;
    BokehProcessParam params = p.bokehProcessParam;
    params.procType = kProcRender;
    v3::sceneDump().dumpData(&p.imageList, sizeof(p.imageList), "dvAridoRenderProcess__pAlgoParam_listImage");
    const int result = libraryCall(c, nullptr, &params);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p, imageNum: %d",
             static_cast<void*>(c), static_cast<void*>(&p), static_cast<void*>(&p.imageList),
             static_cast<int>(p.imageList.imageNum));
    settleDump(result, "dvAridoRenderProcessFailed");
    return result;
}

}  // namespace android
