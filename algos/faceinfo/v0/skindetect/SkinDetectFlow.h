// The registration, processing and unregistration flow of both skin-detection implementations over
// their adapter (the adapter's own calls come in through the small overloads below).
#pragma once

#include <new>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "SceneDump.h"
#include "SkinDetectCommon.h"
#include "v1/DIZAlgoBase.h"
#include "v2/DIZAlgoBase_V2.h"

namespace faceinfo {

inline int uninitAdapter(android::DIZAlgoBase* a) { return a->uninitAlog(nullptr); }
inline int uninitAdapter(android::DIZAlgoBase_V2* a) { return a->uninitAlgo(nullptr); }
inline int unloadAdapter(android::DIZAlgoBase* a) { return a->unLoadAlgoApi(); }
inline int unloadAdapter(android::DIZAlgoBase_V2* a) { return a->unLoadAlgoAPI(); }

// Releases a detector object: library instance, library, memory trace entry.
template <class Detector>
void destroySkinDetector(Detector*& object, bool initialised) {
    if (object == nullptr) return;
    if (initialised) uninitAdapter(object);
    unloadAdapter(object);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(object, __FILE__, __LINE__));
    delete object;
    object = nullptr;
}

// afterLoad(model) runs after a successful load, afterInit(status) after init.
template <class Detector, class AfterLoad, class AfterInit>
int registerSkinDetector(Detector*& object, const char* normalLibrary, AfterLoad afterLoad, AfterInit afterInit,
                         CountryRegionFn region = nullptr, SkinTexts texts = SkinTexts::kV0) {
    if (object != nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "gTzSkinDetect is not null, %p", static_cast<void*>(object));
        return -1;
    }
    SkinModel model;
    if (prepareSkinModel(&model, region, texts) != 0) return -1;
    int result = 0;
    object = new (std::nothrow) Detector();
    if (object == nullptr) {
        if (texts == SkinTexts::kV3)
            DIZ_LOGE(ALGO_FACEINFO, "DIZ_NEW gTzSkinDetect failed!");
        else
            DIZ_LOGE(ALGO_FACEINFO, "new gTzSkinDetect failed!");
        result = -1;
    } else {
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(object, sizeof(Detector), __FILE__, __LINE__));
        const char* library = model.indian ? kSkinLibraryIndian : normalLibrary;
        int status = object->loadAlgoAPI(library, "SkinDetect");
        if (status != 0) {
            DIZ_LOGE(ALGO_FACEINFO, "loadAlgoAPI failed! ret = %d", status);
            result = status;
        } else {
            afterLoad(model);
            status = object->initAlgo(&model.init, skinLibraryLogLevel());
            afterInit(status);
            if (status != 0) DIZ_LOGE(ALGO_FACEINFO, "initAlgo failed! ret = %d", status);
            result = status;
        }
        // A half-registered detector is not kept: process would reach the library in whatever state
        // it was left, and the next registration would refuse.
        if (result != 0) destroySkinDetector(object, false);
    }
    releaseSkinModel(&model);
    if (texts == SkinTexts::kV3)
        DIZ_LOGI(ALGO_FACEINFO, "skinDetectRegisterV3 finished!");
    else
        DIZ_LOGI(ALGO_FACEINFO, "skinDetectRegister finished!");
    return result;
}

// run(in, out) calls the library; dump(out) writes the scaled mask.
template <class Detector, class Image, class Face, class Run, class Dump>
int processSkinDetector(Detector* object, Face* f, int32_t format, Run run, Dump dump) {
    if (object == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "gTzSkinDetect is NULL!");
        return -1;
    }
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "faceInfo is NULL!");
        return -1;
    }
    DIZTraceScope trace("skinDetectProcess");
    Image in;
    Image out;
    if (f->mImageData == nullptr || !fillSkinImages(f, format, &in, &out)) {
        DIZ_LOGE(ALGO_FACEINFO, "param is NULL! faceInfoParamPtr: %p", static_cast<void*>(f->mFaceInfoParamPtr));
        return -1;
    }
    logSkinImages(in.imageWidth, in.imageHeight, in.planes[0].stride, in.planes[0].scanline, in.planes[0].data,
                  in.planes[1].data, in.format, in.orientation);
    const int status = run(&in, &out);
    if (status != 0) DIZ_LOGE(ALGO_FACEINFO, "processImagef failed! ret = %d", status);
    SkinMaskData* mask = f->mSkinMask;
    takeMaskGeometry(out, mask);
    DIZ_LOGI(ALGO_FACEINFO, "skinMaskData mWidth: %d, mHeight: %d, mStride: %d, mScanline: %d, Y: %p", mask->width,
             mask->height, mask->stride, mask->scanline, static_cast<void*>(mask->Y));
    if (skinMaskDumpEnabled())
        dumpScaledMask(mask->Y, out.imageWidth * out.imageHeight, [&] { dump(&out); });
    return status;
}

// The registration records in the scene dump, and what becomes of the dump after a library call.
inline void dumpInitRecords(SceneDump& dump, const SkinModel& model) {
    dump.dumpData(&model.init, sizeof(model.init), "SkinDetect__algoInitHandle__param");
    dump.dumpData(&model.config, sizeof(model.config), "SkinDetect__algoInitHandle__param_config");
}
inline void settleSceneDump(SceneDump& dump, int status, const char* failedSuffix) {
    if (status != 0)
        dump.renameDumpSuffix(failedSuffix);
    else
        dump.eraseDump();
}

// The second adapter's process with its records in the scene dump; the input's plane-0 bytes are
// held within the luma plane when the chroma plane lies apart.
template <class Detector>
int processImageV2WithDump(Detector* object, SceneDump& dump, ::Image* in, ::Image* out,
                           size_t planeBytes) {
    ::InputImage list;
    list.image = in;
    list.imageNum = 1;
    dump.dumpData(&list, sizeof(list), "SkinDetect__processImage__pInputImage");
    dump.dumpData(in, sizeof(*in), "SkinDetect__processImage__pInputImage_image");
    const auto& p0 = in->planes[0];
    if (p0.data != nullptr && p0.stride > 0 && p0.scanline > 0) {
        const size_t luma = static_cast<size_t>(p0.stride) * static_cast<size_t>(p0.scanline);
        const size_t limit = in->planes[1].data == p0.data + luma ? luma * 3 / 2 : luma;
        dump.dumpData(p0.data, planeBytes < limit ? planeBytes : limit,
                      "SkinDetect__processImage__pInputImage_image_planes0_data");
    }
    dump.dumpData(out, sizeof(*out), "SkinDetect__processImage__pOutImage");
    const int status = object->processImage(&list, out, nullptr, nullptr, nullptr, android::TIME_PROCESS_NONE);
    settleSceneDump(dump, status, "processFailed");
    return status;
}

}  // namespace faceinfo
