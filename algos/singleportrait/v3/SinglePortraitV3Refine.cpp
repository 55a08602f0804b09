// Per-stage single portrait, step 27: refine writes the portrait into frame 0, keeps an
// unblurred copy for blur editing, hands the depth results to the front-depth record and runs
// the regression test when "sys.algotest" asks for it.
#include <cutils/properties.h>

#include <cstdlib>
#include <cstring>

#include "VimoAlgoTestManager.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "dizcommon/DIZSaturate.h"
#include "singleportrait/SinglePortraitCopy.h"
#include "singleportrait/SinglePortraitParams.h"
#include "singleportrait/v3/SinglePortraitV3Internal.h"
#include <system/camera_metadata.h>

namespace android {

namespace {

// Runs the last bokeh step over frame 0 and passes its by-products on. dvAridoRefineProcess
// describes the frame and calls the adapter with it as both input and output; when blur editing is
// on, handDepth then fetches the library's results and setFrontDepthInfo copies them into the
// request's record. The unblurred copy must be taken before the adapter call, which overwrites
// frame 0. If the adapter call or the depth fetch fails, that copy is released again, so an edit
// source is not kept without a finished portrait.
bool mSinglePortraitTestEnable = false;

// Clearing the pointer makes a repeated call do nothing, which matters because several paths of
// the refine end here.
void dropBlurEditSource(AlgoProcessData* data) {
    if (data->blurEditSrcImg == nullptr) return;
    DIZMemTrace::HardwareBuff::release(data->blurEditSrcImg, dizBaseName(__FILE__), __LINE__);
    data->blurEditSrcImg = nullptr;
}

// Frame 0 copied into a new NV21 buffer of its size, row by row; the copy stays on the request.
void copyBlurEditSource(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "blur edit enable is true");
    // An earlier copy goes first, even if making the new one then fails, so the request does not
    // keep a picture from a previous run.
    dropBlurEditSource(data);
    void* frame = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes src;
    if (frame == nullptr || camDizBufferLockPlanes(frame, &src, 3, -1) != 0) return;
    void* copy = nullptr;
    DizBufferPlanes dst;
    if (DIZMemTrace::HardwareBuff::allocate(src.width, src.height, 17, &copy, 0x20003, dizBaseName(__FILE__), __LINE__) == 0 &&
        camDizBufferLockPlanes(copy, &dst, 48, -1) == 0) {
        // The image's rows only: the copy's whole stride x scanline could run past frame 0's planes.
        const int copied = portrait::copyImageRows(src, dst, src.width < dst.width ? src.width : dst.width,
                                                   src.height < dst.height ? src.height : dst.height);
        camDizBufferUnlock(copy);
        if (copied == 0) {
            // Ownership moves to the request, and nulling the local pointer is what spares the
            // buffer from the release below. After a failed lock or a refused copy the pointer is
            // still set, so the buffer is freed there.
            data->blurEditSrcImg = copy;
            copy = nullptr;
        } else {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "blur edit copy refused: destination %ux%u", dst.width, dst.height);
        }
    }
    if (copy != nullptr) DIZMemTrace::HardwareBuff::release(copy, dizBaseName(__FILE__), __LINE__);
    camDizBufferUnlock(frame);
}

// out must have room for kListSize floats. Without a parameter holder it is left untouched, so the
// caller has to clear it beforehand.
void readFloatList(AlgoProcessData* data, const char* key, float* out) {
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<float>(key, out, FrontDepthInfo::kListSize);
}

// Lends the adapter a zeroed BokehParams whose depthOutput points at a zeroed DepthOutput; both
// are scratch and are freed before returning. It is entered with *result at 0 and can turn that
// success into a failure: -1 when an allocation fails, otherwise the code from getParameters.
// Either failure also drops the blur edit copy. A request without a front-depth record still
// counts as a success.
void handDepth(AlgoProcessData* data, SinglePortraitV3* c, int* result) {
    auto* params = static_cast<BokehParams*>(
        DIZMemTrace::Native::calloc(1, sizeof(BokehParams), dizBaseName(__FILE__), __LINE__));
    void* block = DIZMemTrace::Native::calloc(1, sizeof(DepthOutput), dizBaseName(__FILE__), __LINE__);
    if (params == nullptr || block == nullptr) {
        // One of the two allocations may have succeeded, so both pointers are handed to free.
        DIZMemTrace::Native::free(params, dizBaseName(__FILE__), __LINE__);
        DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
        *result = -1;
        dropBlurEditSource(data);
        return;
    }
    params->depthOutput = block;
    *result = c->mBokehAlgoHandle->getParameters(params);
    if (*result != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "getParameters failed");
        dropBlurEditSource(data);
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "getParameters success");
        FrontDepthInfo* info = data->frontDepthInfo;
        if (info != nullptr) {
            setFrontDepthInfo(info, params);
            void* v = nullptr;
            int32_t orientation = 0;
            // A missing tag is logged but not fatal: orientation then stays 0 and the rest of the
            // record is still filled.
            if (DIZMetadata::getMetadata(portrait::requestMeta(data), ANDROID_JPEG_ORIENTATION, &v) == 0 && v != nullptr) {
                std::memcpy(&orientation, v, sizeof(orientation));
            } else {
                DIZ_LOGE(ALGO_SINGLEPORTRAIT, "get meta data ANDROID_JPEG_ORIENTATION fail");
            }
            info->orientation = orientation;
            info->blurShow = glue::param<float>(data, "blur_show", 16.0f);
            // A reused record may hold longer lists from before. Zeroing removes their tail, and
            // the loop below takes a zero after slot 0 as an unused entry.
            std::memset(info->apertures, 0, sizeof(info->apertures));
            std::memset(info->blurValues, 0, sizeof(info->blurValues));
            readFloatList(data, "blur_apertures_list", info->apertures);
            readFloatList(data, "blur_value_list", info->blurValues);
            // Slot 0 is converted even when it is 0, later slots only when they are above 0. For a
            // list of 0, 4, 0 the first two entries become strengths and the third stays 0 instead
            // of being mapped to a strength of its own. The conversion is in place, so it must run
            // once per reading of the list.
            for (int i = 0; i < FrontDepthInfo::kListSize; ++i)
                if (i == 0 || info->blurValues[i] > 0.0f)
                    info->blurValues[i] = getBlurStrength(dizcommon::saturatedInt32(info->blurValues[i]), data);
        } else {
            // No log reader expects a line here: this note for a request without the record is our own.
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "no front depth record: depth results not handed over");
        }
    }
    DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
    DIZMemTrace::Native::free(params, dizBaseName(__FILE__), __LINE__);
}

// The property is read at each call, so the test can be switched while the process runs. An unset
// property leaves the text empty, which atoi turns into 0: an error is logged and the test stays
// off. The test's own result is only logged and does not change what the refine returns.
void regressionTest(SinglePortraitV3* c) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "register test");
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get("sys.algotest", value, "") <= 0) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "get sys.algotest failed!!!");
    mSinglePortraitTestEnable = std::atoi(value) != 0;
    if (!mSinglePortraitTestEnable) return;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "mSinglePortraitTestEnable:%d", 1);
    VimoTestParam test;
    test.enable = 1;
    test.algoType = 48;
    test.mAlgoBaseHandle = c != nullptr ? c->mBokehAlgoHandle : nullptr;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "testRet:%d", camAlgoTestProcess(&test));
}

}  // namespace

// Duplicates the library's images into buffers the record owns, so the record stays valid after
// the scratch DepthOutput is gone. Slots 0 to 4 are depth, segment, hair mask, matte and EV-; an
// image without data leaves its slot as it was. The scalar fields below are overwritten even when
// there is no depthOutput at all. A null info or params changes nothing.
void setFrontDepthInfo(FrontDepthInfo* info, BokehParams* params) {
    if (info == nullptr || params == nullptr) return;
    const auto* out = static_cast<const DepthOutput*>(params->depthOutput);
    if (out != nullptr) {
        // The matte lies in DepthOutput as separate fields, so it is wrapped in a local Map to
        // pass through the same loop as the others.
        const DepthOutput::Map matte{out->matteWidth, out->matteHeight, out->matteImg};
        const DepthOutput::Map* maps[FrontDepthInfo::kImages] = {&out->depth, &out->segment, &out->hairMask, &matte,
                                                                 &out->negEv};
        for (int i = 0; i < FrontDepthInfo::kImages; ++i) {
            const DepthOutput::Map& m = *maps[i];
            if (m.data == nullptr) continue;
            FrontDepthInfo::Buffer& b = info->images[i];
            // A record used before holds buffers of an earlier capture: they go first.
            DIZMemTrace::Native::free(b.data, dizBaseName(__FILE__), __LINE__);
            // With a size of 0 the allocation below is skipped; without this line the record would
            // keep the freed address and free it again at the next capture.
            b.data = nullptr;
            // One byte per pixel, multiplied in 64 bits: 50000 x 50000 is 2,500,000,000, which is
            // past INT32_MAX and would wrap in 32 bits instead of being caught by the check below.
            const int64_t size = static_cast<int64_t>(m.width) * m.height;
            // A size that is not positive or past 32 bits is kept as 0: nothing was copied.
            b.size = size > 0 && size <= INT32_MAX ? static_cast<int32_t>(size) : 0;
            if (b.size > 0) {
                b.data = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(b.size), dizBaseName(__FILE__), __LINE__));
                if (b.data != nullptr) std::memcpy(b.data, m.data, static_cast<size_t>(b.size));
            }
            // The geometry goes with the image: an image the library left out keeps the record's.
            if (i < 3) {
                info->imageSize[i][0] = m.width;
                info->imageSize[i][1] = m.height;
            } else if (i == 3) {
                // The order of these six words is the layout of info->matte: the matte's own size
                // first, then the start and size of its Src rectangle.
                const int32_t matteWords[6] = {out->matteWidth, out->matteHeight, out->startXSrc,
                                               out->startYSrc,  out->widthSrc,    out->heightSrc};
                std::memcpy(info->matte, matteWords, sizeof(matteWords));
            } else {
                info->evSize[0] = m.width;
                info->evSize[1] = m.height;
            }
        }
    }
    info->depthScale = 1.2f;
    info->format = params->format;
    info->width = params->width;
    info->height = params->height;
    info->widthPadding = params->widthPadding;
    info->heightPadding = params->heightPadding;
    info->rotation = params->rotation;
    info->faceCount = params->faceCount;
    // Only the number of copied entries is clamped: a negative count copies none, a large one
    // stops at kFaces. info->faceCount above keeps the library's raw number, so a reader of the
    // lists has to apply the same limit.
    const int faces = params->faceCount < 0 ? 0 : (params->faceCount > FrontDepthInfo::kFaces ? FrontDepthInfo::kFaces : params->faceCount);
    int32_t* const lists[4] = {params->faceLeft, params->faceTop, params->faceWidth, params->faceHeight};
    int32_t* const into[4] = {info->faceLeft, info->faceTop, info->faceWidth, info->faceHeight};
    // Each list is checked on its own, so a null one leaves its entries in the record as they were
    // while the other three are still copied.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < faces && lists[k] != nullptr; ++i) into[k][i] = lists[k][i];
    info->blurStrength = params->blurStrength;
    info->lightStrength = params->lightStrength;
    info->iso = params->iso;
    info->lux = params->lux;
    info->refocusModeDiz = params->refocusModeDiz;
    info->isNegEVImgEnable = params->isNegEVImgEnable;
    info->renderMode = params->mRenderMode;
}

// Returns 0 only when the adapter call succeeded and, with blur editing on, the depth results were
// fetched too. In bypass mode no image is processed and the result stays -1, though the regression
// test still runs. A null request or an unloaded context returns before either.
int dvAridoRefineProcess(AlgoProcessData* data) {
    AutoTimeCalculater timer("dvAridoRefineProcess");
    DIZTraceScope trace("dvAridoRefineProcess");
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test E");
    const int bypassEdit = stepinput::propertyInt("persist.vendor.camera.rxjs.bypass", 0);
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "paramg is nullptr!");
        return -1;
    }
    // Bypass switches blur editing off by rewriting the request's own key, so it must come before
    // the read below; later readers of the key see the change as well.
    if (bypassEdit != 0 && data->pParamsHolder != nullptr) data->pParamsHolder->setValue("blur_edit_enable", "0");
    const bool edit = glue::param<bool>(data, "blur_edit_enable", false);
    SinglePortraitV3* c = v3::loadedContext();
    if (c == nullptr) return -1;
    int result = -1;
    if (!v3::bypass()) {
        SinglePortraitParamV3& p = c->param;
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, procData: %p, input0: %p", static_cast<void*>(c),
                 static_cast<void*>(data), data->dizInputBuff[0].imageBuffer);
        DizBufferPlanes view;
        void* frame = data->dizInputBuff[0].imageBuffer;
        if (frame != nullptr && camDizBufferLockPlanes(frame, &view, 51, -1) == 0) {
            camDizBufferUnlock(frame);
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pAlgoParam: %p", static_cast<void*>(&p));
            if (v3::dumpEnable()) singlePortraitDumpImage_V3(c, view, "BokehRefine_input");
            // This is the last chance to copy the unblurred frame, since processImage writes over
            // it. An ultra HDR request gets no NV21 copy here, but its depth results are still
            // handed over when blur editing is on.
            if (edit && !glue::param<bool>(data, "ultra_hdr_enable", false)) copyBlurEditSource(data);
            const bool tenBit = p.ultraHdrEnable != 0;
            // The size comes from the base frame recorded by the setup, not from the view just
            // locked, so the setup must have run for this request.
            const uint32_t W = p.basePlanes.width, H = p.basePlanes.height;
            portrait::describeView(p.refineImage, tenBit ? 9 : 6, view, W, H);
            // A 10-bit 4:2:0 image takes two bytes per sample and 1.5 samples per pixel, hence
            // three bytes per pixel: 4000 x 3000 gives 36,000,000.
            if (tenBit) p.refineImage.imageSize = static_cast<int32_t>(W * H * 3);
            // The array is not allocated in this step, so it must already exist in the block.
            // Without it the adapter is not called and the result stays -1.
            if (p.imageList.image != nullptr) {
                // Slot 0 receives a copy of the description, so refineImage has to be complete by
                // now, imageSize included. The same description is also passed as the output,
                // which makes the adapter work in place on frame 0.
                p.imageList.image[0] = p.refineImage;
                p.imageList.imageNum = 1;
                p.bokehProcessParam.procType = kProcRefine;
                DIZ_LOGI(ALGO_SINGLEPORTRAIT, "parallel pSinglePortrait: %p, pAlgoParam: %p, listImage: %p, image: %p",
                         static_cast<void*>(c), static_cast<void*>(&p), static_cast<void*>(&p.imageList),
                         static_cast<void*>(&p.refineImage));
                // The scene dump is taken before the adapter runs. It is erased after a success
                // and renamed with a failure suffix otherwise.
                v3::sceneDump().dumpData(&p.imageList, sizeof(p.imageList), "dvAridoRefineProcess__pAlgoParam_listImage");
                result = c->mBokehAlgoHandle->processImage(&p.imageList, &p.refineImage, &p.bokehProcessParam, nullptr,
                                                           nullptr, TIME_PROCESS_NONE);
            } else {
                DIZ_LOGE(ALGO_SINGLEPORTRAIT, "imageList is null");
            }
        }
        if (result == 0) {
            v3::sceneDump().eraseDump();
            if (edit) {
                handDepth(data, c, &result);
            } else {
                dropBlurEditSource(data);
            }
        } else {
            v3::sceneDump().renameDumpSuffix("dvAridoRefineProcessFailed");
            dropBlurEditSource(data);
        }
        // The array is freed whether or not the refine succeeded. Nulling the pointer keeps
        // releaseRequestCopies from freeing it again at the next setup.
        if (p.imageList.image != nullptr) {
            DIZMemTrace::Native::free(p.imageList.image, dizBaseName(__FILE__), __LINE__);
            p.imageList.image = nullptr;
        }
    }
    regressionTest(c);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "proc list test X");
    return result;
}

}  // namespace android
