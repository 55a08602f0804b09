// Low-light HDR of both single-portrait forms: the capture values from frame 0's metadata, the
// ISO-zone tuning, the burst's image records, and the merge written over input frame 0 (in the
// pipelined form after the face detection); input frame 2 is copied there when the merge fails.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "couplehdr/CoupleHdrRecords.h"
#include "dizcommon/DIZSaturate.h"
#include "dizcommon/DIZThreadManager.h"
#include "hdr/VimoHdrMeta.h"
#include "singleportrait/hdr/SinglePortraitHdrBlocks.h"

namespace android {

namespace {

// The lookup in llhdrParseJson combines this key with the sensor name, so the sensor name must
// have been read from the metadata first.
constexpr const char* kLowLightTuningKey = "diz.params.snapshot.singleportraitllhdr";
// One row count plus 15 rows of 7 values: 1 + 15 * 7 = 106.
constexpr int kLowLightTuningValues = 106;
// Bounds the frames handed to the library as well as the exposure values read from the parameter
// list.
constexpr int kLowLightMaxFrames = 8;

using LlInitFn = long (*)(void**);
using LlUninitFn = long (*)(void**);
using LlVersionFn = const void* (*)();
using LlDefaultsFn = long (*)(void*, int, int);
using LlIntFn = long (*)(void*, int);
using LlFloatFn = long (*)(void*, float);
// The fifth argument is the scene block, declared by the library as an int array.
using LlProcessFn = long (*)(void*, void*, void*, void*, int*, void*, int, int);

// The engine's entry points are passed in as untyped pointers, and this gives them one of the
// signatures above. The compiler cannot check the match, so an alias must agree exactly with the
// library's function. A null pointer stays null.
template <typename Fn>
Fn fn(void* p) {
    return reinterpret_cast<Fn>(p);
}

// Frees everything llhdrSetup allocates, including the output buffer. Cleared pointers make it
// usable from a half-finished setup as well as from llhdrDestroy, and repeating it does no harm.
void releaseBlocks(LLHdrEngine& e) {
    LLHdrProcessParam& pp = e.procParam;
    spHdrFree(pp.faces.rcFace);
    spHdrFree(pp.faces.lFaceOrient);
    for (HdrOffscreen*& image : pp.inputInfo.pImages) spHdrFree(image);
    spHdrFree(pp.ouputImage.ppu8Plane[0]);
    pp.inputInfo.nImages = 0;
    e.outputSize = 0;
}

// The version text: the fifth word of the library's version record, the only one it promises.
const char* llVersionText(LLHdrEngine& e) {
    // Unlike the couple HDR query, this one takes no engine handle, so the dump can call it at any
    // time. The text belongs to the library and must not be freed.
    const void* record = e.ARC_LLHDR_GetVersion != nullptr ? fn<LlVersionFn>(e.ARC_LLHDR_GetVersion)() : nullptr;
    if (record == nullptr) return "";
    const char* text = static_cast<const char* const*>(record)[4];
    return text != nullptr ? text : "";
}

// Copies a whole frame between two image records' planes (no copy without both).
void copyFrame(const HdrOffscreen* from, HdrOffscreen* to, int32_t size) {
    // A size of 0, which releaseBlocks leaves in outputSize, also ends here without a copy.
    if (from == nullptr || to == nullptr || from->ppu8Plane[0] == nullptr || to->ppu8Plane[0] == nullptr || size <= 0)
        return;
    std::memcpy(to->ppu8Plane[0], from->ppu8Plane[0], static_cast<size_t>(size));
}

// Declared ahead because llhdrRun calls it before its definition.
template <class C>
int llhdrDumpTxt(C* c);

// The capture values of frame 0's metadata; the serial form also puts a five-frame portrait
// burst (feature 46) in order and writes the exposure list back.
void llhdrMeta(LLHdrProcessParam* p, AlgoProcessData* data, bool serial) {
    HdrMetaSource meta(data);
    meta.meta = data->logicMeta[0];
    if (hdrReadFirst(meta, "com.qti.stats_control.drc_gain", p->scene.drcGain)) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "llhdr getHDRAlgoMetaData drc_gain %2.4f", static_cast<double>(p->scene.drcGain));
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "llhdr getHDRAlgoMetaData drc_gain is null");
    }
    if (const void* iso = meta.standard(0xE0002)) {
        // The metadata value is copied by bytes, which avoids assumptions about the type and
        // alignment behind the untyped pointer.
        std::memcpy(&p->nISO, iso, sizeof(int32_t));
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "getHDRMetaData  ANDROID_SENSOR_SENSITIVITY null");
    }
    if (const void* boost = meta.standard(0x10028)) {
        int32_t value = 0;
        std::memcpy(&value, boost, sizeof(value));
        // The boost is in hundredths and multiplies the sensor ISO read just before, so the two
        // steps cannot trade places. A boost of 150 with ISO 800 gives a gain of 1.5 and a total
        // ISO of 1200, and that total selects the tuning row.
        p->scene.ispGain = static_cast<float>(value) / 100.0f;
        p->nISO = dizcommon::saturatedInt32(p->scene.ispGain * static_cast<float>(p->nISO));
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "Total iso with ISP digital gain %d, ISP gain %f", p->nISO,
                 static_cast<double>(p->scene.ispGain));
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "getHDRAlgoMetaData ISP digital gain is null");
    }
    DIZParamsHolder* holder = data->pParamsHolder;
    // n is the count the holder reports; without a holder it is 0 and the loops below do nothing.
    const int n = holder != nullptr ? holder->getArray<float>("input_ev_list:", p->inputInfo.fEvCompVal, kLowLightMaxFrames)
                                    : 0;
    if (serial && holder != nullptr) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "sorted ev: %s", holder->getValue("input_ev_list:").c_str());
        if (holder->get<int>("capture_feature_type", 0) == 46 && data->frameNum > 4) {
            // The buffer and both metadata entries move together, so each frame keeps the metadata
            // that describes it.
            std::swap(data->dizInputBuff[1], data->dizInputBuff[4]);
            std::swap(data->logicMeta[1], data->logicMeta[4]);
            std::swap(data->physicMeta[1], data->physicMeta[4]);
            std::swap(p->inputInfo.fEvCompVal[0], p->inputInfo.fEvCompVal[3]);
        }
        // The list is written back before the loop below makes the values relative, so later
        // readers still find absolute exposure values.
        holder->setValue("input_ev_list:", DIZParamsHolder::Converter<float>::array2str(p->inputInfo.fEvCompVal, n));
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "sorted ev: %s", holder->getValue("input_ev_list:").c_str());
    }
    // Makes each value relative to entry 0. Counting down leaves entry 0 until last; counting up
    // would set it to 0 first and the others would not change. For example -12, 0, 6 becomes 0,
    // 12, 18.
    for (int i = std::max(n, 0) - 1; i >= 0; --i) {
        p->inputInfo.fEvCompVal[i] -= p->inputInfo.fEvCompVal[0];
    }
    for (int i = 0; i < n && i < kLowLightMaxFrames; ++i)
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "procParam->inputInfo.fEvCompVal[%d]: %f", i,
                 static_cast<double>(p->inputInfo.fEvCompVal[i]));
    // The local array keeps the old sensor name intact when the tag cannot be read.
    char sensor[sizeof(p->sensorName)] = {};
    if (hdrReadText(meta, "com.tavro.SensorName", sensor, sizeof(sensor))) {
        std::memcpy(p->sensorName, sensor, sizeof(sensor));
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "getHDRAlgoMetaData sensorName: %s", p->sensorName);
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "getHDRAlgoMetaData SensorName is null");
    }
    if (const void* ori = meta.standard(0x70003)) {
        std::memcpy(&p->scene.imgOri, ori, sizeof(int32_t));
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "image orientation: %d", p->scene.imgOri);
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "get meta data ANDROID_JPEG_ORIENTATION fail");
    }
    // The preview result serves as the fallback, and the metadata tag replaces it when present, so
    // this order must stay.
    p->scene.hdrscope = data->processDataResult.asdPipelineResult.hdrScope;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "hdr.scope from previewResultData: %d", p->scene.hdrscope);
    if (hdrReadFirst(meta, "com.tavro.rawhdr.hdr.scope", p->scene.hdrscope)) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "getHDRAlgoMetaData hdrscope:%d", p->scene.hdrscope);
    } else {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "getHDRAlgoMetaData hdrscope is null");
    }
}

// Chooses the six tuning strengths in one of three ways: fixed values when tuning is disabled
// (returns 0), other fixed values when the table cannot be read (returns -1), or the table row for
// the total ISO. nISO and sensorName must already come from llhdrMeta.
template <class C>
int llhdrParseJson(C* c) {
    LLHdrProcessParam& pp = c->llhdrEngine.procParam;
    LLHdrTuning& t = pp.llhdrParam;
    // Each outcome goes through this helper, so bEnableFDInside is 0 in all of them, whatever the
    // library's defaults said.
    auto set = [&t](int32_t a, int32_t b, int32_t s, int32_t sh, int32_t y, int32_t uv) {
        t.i32Intensity = a;
        t.i32LightIntensity = b;
        t.i32Saturation = s;
        t.i32SharpenIntensity = sh;
        t.i32YReprocIntensity = y;
        t.i32UVReprocIntensity = uv;
        t.bEnableFDInside = 0;
    };
    if (c->algoParam.llhdrTuningEnable == 0) {
        set(40, 0, 50, 0, 20, 10);
        return 0;
    }
    const void* values = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(kLowLightTuningKey, &values, &count, pp.sensorName) != 0 || values == nullptr ||
        count == 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "get json param %s failed, use default params", kLowLightTuningKey);
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "parse LLHDR JsonParams failed, use default params");
        set(60, 40, 55, 0, 50, 50);
        return -1;
    }
    // Only the first 106 values are meaningful; a shorter table reads zeros past its end.
    float table[kLowLightTuningValues] = {};
    // The smaller of the two counts limits the copy, so neither the source nor the local array is
    // overrun.
    std::memcpy(table, values, std::min<size_t>(count, kLowLightTuningValues) * sizeof(float));
    // Non-finite entries read as 0, so a broken number reaches neither the comparisons nor the
    // integer conversion.
    auto at = [&table](int i) { return std::isfinite(table[i]) ? table[i] : 0.0f; };
    const float zones = at(0);
    int chosen = 0;
    // The first row whose ISO threshold does not exceed nISO wins, so thresholds are expected in
    // descending order. With thresholds 3200, 800 and 100, an ISO of 1000 chooses row 1. An ISO of
    // 50 matches none and falls back to row 0. The limit of 15 keeps the last read at index 1 + 7
    // * 14 + 6 = 105.
    for (int z = 0; z < 15 && static_cast<float>(z) < zones; ++z) {
        if (at(1 + 7 * z) <= static_cast<float>(pp.nISO)) {
            chosen = z;
            break;
        }
    }
    // Offset 0 of a row is its threshold and offsets 1 to 6 are the strengths, so row 1 supplies
    // table entries 9 to 14.
    auto value = [&](int i) { return dizcommon::saturatedInt32(at(1 + 7 * chosen + i)); };
    set(value(1), value(2), value(3), value(4), value(5), value(6));
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "[SINGLEPORTRAIT LLHDR] sensorName: %s, param_index: %d, iso: %d", pp.sensorName,
             chosen, pp.nISO);
    return 0;
}

// Builds the input records, tuning, output buffer and face arrays for llhdrRun. It returns -1 on
// any failure, and from the first allocation on, each failure path calls releaseBlocks. The
// metadata comes before the tuning, and image record 0 before the output and the faces that take
// their size from it.
template <class C>
int llhdrSetup(C* c, AlgoProcessData* data) {
    LLHdrEngine& e = c->llhdrEngine;
    LLHdrProcessParam& pp = e.procParam;
    const int frames = data->frameNum;
    // The minimum also guarantees that input frame 2, the fallback in llhdrRun, has an image
    // record.
    if (frames < 5) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "frameNum should not less than 5: %d!", frames);
        return -1;
    }
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitLLHdrAllocSetupParam E");
    // These resets clear the old pointers without freeing the blocks behind them, so a previous
    // run must have gone through llhdrDestroy first.
    pp.faces = HdrFaceInfo();
    pp.inputInfo = LLHdrInputInfo();
    pp.ouputImage = HdrOffscreen();
    pp.llhdrParam = LLHdrTuning();
    // The library's input list holds eight images: a longer burst merges its first eight.
    const int used = std::min(frames, kLowLightMaxFrames);
    if (frames > used) DIZ_LOGI(ALGO_SINGLEPORTRAIT, "llhdr merges the first %d of %d frames", used, frames);
    // The serial form reads the metadata first: a feature-46 burst is put in order before the
    // frames are taken, so the library gets them in the new order.
    if constexpr (!kSpHdrPipelined<C>) llhdrMeta(&pp, data, true);
    std::vector<DizBufferPlanes> views;
    // The views hold plane addresses of the buffers in their present slots, so no frame may change
    // its slot after this call.
    if (!spHdrFrameViews(c, data, used, views)) return -1;
    const DizBufferPlanes& f0 = views[0];
    const uint32_t stride = f0.planes[0].rowStride, scanline = f0.planes[0].scanline;
    // Frame 0 receives the merge or frame 2: every frame must share its geometry and hold its size.
    for (const DizBufferPlanes& v : views) {
        // Equal stride and scanline let one chroma offset serve all frames, and a size of at least
        // that of frame 0 lets any of them be copied in full.
        if (v.width != f0.width || v.height != f0.height || v.planes[0].rowStride != stride ||
            v.planes[0].scanline != scanline || v.size < f0.size) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input frames differ in geometry: %ux%u and %ux%u", f0.width, f0.height,
                     v.width, v.height);
            return -1;
        }
    }
    // The pipelined form does not reorder the burst, so it can read the metadata after the views.
    // It still has to happen before the defaults and the tuning, which depend on nISO.
    if constexpr (kSpHdrPipelined<C>) llhdrMeta(&pp, data, false);
    const uint64_t frameBytes = uint64_t{stride} * scanline * 3 / 2;
    // A frame 0 too small for its own geometry, or too large for an int32_t, gives 0, and the
    // output allocation below then ends the setup.
    e.outputSize = f0.size >= frameBytes && f0.size <= INT32_MAX ? static_cast<int32_t>(f0.size) : 0;
    pp.inputInfo.nImages = used;
    // Camera 0 maps to type 0 and every other id to type 1.
    pp.nCameraType = data->cameraId != 0 ? 1 : 0;
    // The library's defaults come first and llhdrParseJson then overwrites its own fields; in the
    // reverse order the table values could be lost.
    fn<LlDefaultsFn>(e.ARC_LLHDR_GetDefaultParam)(&pp.llhdrParam, pp.nISO, pp.nCameraType);
    llhdrParseJson(c);
    for (int i = 0; i < used; ++i) {
        // The pointer goes into the array at once, so releaseBlocks finds the records made so far
        // if a later allocation fails.
        HdrOffscreen* img = pp.inputInfo.pImages[i] = spHdrAlloc<HdrOffscreen>(1);
        if (img == nullptr) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Allocate memory for inputInfo.pImages[%d] failed!", i);
            releaseBlocks(e);
            return -1;
        }
        const DizBufferPlanes& v = views[static_cast<size_t>(i)];
        img->i32Width = static_cast<int32_t>(v.width);
        img->i32Height = static_cast<int32_t>(v.height);
        img->pi32Pitch[0] = img->pi32Pitch[1] = static_cast<int32_t>(stride);
        img->u32PixelArrayFormat = spHdrLibraryFormat(v.format);
        img->ppu8Plane[0] = static_cast<uint8_t*>(v.planes[0].data);
        // The offset uses the scanline rather than the image height, since padding rows lie
        // between the luma and the chroma data.
        img->ppu8Plane[1] = img->ppu8Plane[0] != nullptr ? img->ppu8Plane[0] + uint64_t{stride} * scanline : nullptr;
        // This has to happen before the run, which overwrites frame 0.
        if (c->dumpEnable) {
            char tag[32];
            std::snprintf(tag, sizeof(tag), "LLHDR_input_%d", i);
            spHdrDumpImage(c, views[static_cast<size_t>(i)], tag);
        }
    }
    HdrOffscreen& out = pp.ouputImage;
    const HdrOffscreen& in0 = *pp.inputInfo.pImages[0];
    out.u32PixelArrayFormat = in0.u32PixelArrayFormat;
    out.i32Width = in0.i32Width;
    out.i32Height = in0.i32Height;
    out.pi32Pitch[0] = in0.pi32Pitch[0];
    out.pi32Pitch[1] = in0.pi32Pitch[1];
    // The merge goes to a separate buffer, so frame 0 can stay unchanged until the result is
    // known.
    uint8_t* buffer = e.outputSize > 0 ? spHdrAlloc<uint8_t>(static_cast<size_t>(e.outputSize)) : nullptr;
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Allocate memory for ouputImage failed!");
        releaseBlocks(e);
        return -1;
    }
    out.ppu8Plane[0] = buffer;
    out.ppu8Plane[1] = buffer + uint64_t{stride} * scanline;
    pp.faces.rcFace = spHdrAlloc<HdrFaceRect>(kHdrMaxFaces);
    if (pp.faces.rcFace == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Malloc for face rectangle failed!");
        releaseBlocks(e);
        return -1;
    }
    pp.faces.lFaceOrient = spHdrAlloc<int32_t>(kHdrMaxFaces);
    if (pp.faces.lFaceOrient == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Malloc for face orientation failed!");
        releaseBlocks(e);
        return -1;
    }
    // Faces are scaled to the size of image 0. The cast requires HdrFaceRect to be exactly four
    // int32 values.
    chdr::convertFaces(c->algoParam.faceRoiInfo, in0.i32Width, in0.i32Height, pp.faces.nFace,
                       reinterpret_cast<int32_t(*)[4]>(pp.faces.rcFace), pp.faces.lFaceOrient);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "bokehLLHdrAllocSetupParam X");
    return 0;
}

// The run; name is the operation the log lines carry.
template <class C>
int llhdrRun(C* c, const char* name) {
    // Always returns 0; routineStatus carries the outcome. The blocks survive the run and are
    // freed in llhdrDestroy, while the library handle is created and released here. A status of -1
    // does not tell whether frame 0 was replaced by frame 2 or left as it was.
    LLHdrEngine& e = c->llhdrEngine;
    LLHdrProcessParam& pp = e.procParam;
    c->routineStatus = -1;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s E", name);
    long status;
    {
        DIZTraceScope trace("singlePortraitLLHdr INIT");
        status = fn<LlInitFn>(e.ARC_LLHDR_Init)(&e.pAlgoHandle);
    }
    HdrOffscreen* image0 = pp.inputInfo.pImages[0];
    // It turns false only when the wait for face detection times out, and then both copies into
    // frame 0 are skipped.
    bool facesReady = true;
    if (status != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "singlePortraitLLHdr INIT failed!");
    } else {
        if (c->dumpEnable) llhdrDumpTxt(c);
        if (e.pAlgoHandle != nullptr)
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s", llVersionText(e));
        const int64_t start = getPresentTime();
        {
            DIZTraceScope trace("singlePortraitLLHdr PROCESS");
            // An init that reports success without giving a handle is treated as a failed merge,
            // so the fallback copy still applies.
            if (e.pAlgoHandle != nullptr) {
                // The orientation and gains are stored through the handle, so they have to be set
                // before the process call that relies on them.
                fn<LlIntFn>(e.ARC_LLHDR_SetImgOri)(e.pAlgoHandle, pp.scene.imgOri);
                fn<LlFloatFn>(e.ARC_LLHDR_SetISPGain)(e.pAlgoHandle, pp.scene.ispGain);
                fn<LlFloatFn>(e.ARC_LLHDR_SetDRCGain)(e.pAlgoHandle, pp.scene.drcGain);
                // The step is set only when the older library version is not in use and this entry
                // point was loaded; without it the merge runs all the same.
                if (!llhdrUseOldVersionV2() && e.ARC_LLHDR_SetEVStep != nullptr)
                    fn<LlIntFn>(e.ARC_LLHDR_SetEVStep)(e.pAlgoHandle, 6);
                // The whole scene block, including its float members, is passed as raw ints, so
                // the order and size of its fields are part of the library's interface.
                auto* scene = reinterpret_cast<int*>(&pp.scene);
                status = fn<LlProcessFn>(e.ARC_LLHDR_Process)(e.pAlgoHandle, &pp.inputInfo, &pp.faces, &pp.ouputImage,
                                                               scene, &pp.llhdrParam, pp.nISO, pp.nCameraType);
            } else {
                DIZ_LOGE(ALGO_SINGLEPORTRAIT, "hdrEngine->pAlgoHandle is NULL!");
                status = -1;
            }
        }
        // Codes 23 and 24 count as success along with 0. The cast turns a negative status such as
        // -1 into a very large number, which lands in the error branch.
        const auto code = static_cast<unsigned long>(status);
        if (code == 0 || code == 23 || code == 24) {
            c->routineStatus = 0;
            if constexpr (kSpHdrPipelined<C>) {
                DIZ_LOGI(ALGO_SINGLEPORTRAIT, "ffd proc done,");
                // Only a usable merge waits here. If the wait times out, the finished merge is
                // dropped and the status goes back to -1.
                facesReady = spHdrAwaitFaces(c);
                if (facesReady)
                    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "ffd proc done, input0 addr: %p, output addr: %p",
                             image0 != nullptr ? static_cast<void*>(image0->ppu8Plane[0]) : nullptr,
                             static_cast<void*>(pp.ouputImage.ppu8Plane[0]));
                else
                    c->routineStatus = -1;
            }
            if (facesReady) copyFrame(&pp.ouputImage, image0, e.outputSize);
        } else {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "llhdr process error: %ld", status);
        }
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "process_time = %lld ms, error %ld",
                 static_cast<long long>(getPresentTime() - start), status);
    }
    // Covers a failed init, a missing handle and a failed merge: frame 0 then receives input frame
    // 2. After a face wait that timed out the status is -1 too, but facesReady keeps frame 0
    // untouched.
    if (c->routineStatus != 0 && facesReady) copyFrame(pp.inputInfo.pImages[2], image0, e.outputSize);
    // The handle decides, not the status, so one created by a failing init is released as well.
    if (e.pAlgoHandle != nullptr) {
        fn<LlUninitFn>(e.ARC_LLHDR_Uninit)(&e.pAlgoHandle);
        e.pAlgoHandle = nullptr;
    }
    // Waiters may free the blocks once the flag is set, so the copies and the uninit have to be
    // finished by now.
    spHdrSignalDone(c);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s X", name);
    return 0;
}

// Waits without a time limit and always returns 1, also after a failed run; routineStatus tells
// the two apart.
template <class C>
int llhdrWait(C* c) {
    spHdrWaitDone(c, [c] {
        if (c->llhdrEngine.pAlgoHandle == nullptr)
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "engine is not started, hdrEngine: %p", static_cast<void*>(&c->llhdrEngine));
    });
    return 1;
}

// The signal frees any waiter, the join ends the serial form's worker, and only then do the blocks
// go, as the worker reads and writes them. The parameters themselves are not reset here;
// llhdrSetup does that for the next run.
template <class C>
void llhdrDestroy(C* c) {
    LLHdrEngine& e = c->llhdrEngine;
    if (e.libHandle == nullptr) return;
    spHdrSignalDone(c);
    spHdrJoin(c);
    releaseBlocks(e);
}

// Writes the values the merge is about to use. llhdrRun calls it after init and before the process
// call. It returns 0 when the file cannot be opened, otherwise the result of fclose.
template <class C>
int llhdrDumpTxt(C* c) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "Dump LLHDR txt to save debug info");
    LLHdrEngine& e = c->llhdrEngine;
    const char* version = llVersionText(e);
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    char path[512];
    std::snprintf(path, sizeof(path), "%sselfbokeh/LLHDR_Params_%s.txt", DIZDump::getDumpPath().c_str(), stamp);
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) return 0;
    const LLHdrProcessParam& pp = e.procParam;
    std::fprintf(f, "========== Face Info Start ==========\n");
    std::fprintf(f, "%-27s: %d\n", "nFace", pp.faces.nFace);
    // Both arrays are checked because both are read for each face, and the capacity limits the
    // loop even if nFace is larger.
    for (int i = 0; pp.faces.rcFace != nullptr && pp.faces.lFaceOrient != nullptr && i < pp.faces.nFace &&
                    i < kHdrMaxFaces;
         ++i) {
        const HdrFaceRect& r = pp.faces.rcFace[i];
        char label[32];
        // A small table of names and values lets one loop print the four edges with the same
        // padded label.
        const struct {
            const char* name;
            int32_t value;
        } rows[] = {{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
        for (const auto& row : rows) {
            std::snprintf(label, sizeof(label), "rcFace[%d].%s", i, row.name);
            std::fprintf(f, "%-27s: %d\n", label, row.value);
        }
        std::snprintf(label, sizeof(label), "lFaceOrient[%d]", i);
        std::fprintf(f, "%-27s: %d\n", label, pp.faces.lFaceOrient[i]);
    }
    std::fprintf(f, "========== Face Info End ==========\n\n");
    std::fprintf(f, "========== LLHDR Parameters Start ==========\n");
    const LLHdrTuning& t = pp.llhdrParam;
    std::fprintf(f, "%-27s: %d\n%-27s: %d\n%-27s: %d\n%-27s: %d\n%-27s: %d\n%-27s: %d\n", "i32Intensity",
                 t.i32Intensity, "i32LightIntensity", t.i32LightIntensity, "i32Saturation", t.i32Saturation,
                 "i32SharpenIntensity", t.i32SharpenIntensity, "i32YReprocIntensity", t.i32YReprocIntensity,
                 "i32UVReprocIntensity", t.i32UVReprocIntensity);
    std::fprintf(f, "%-27s: %ld\n%-27s: %d\n%-27s: %d\n", "bEnableFDInside", static_cast<long>(t.bEnableFDInside),
                 "nCameraType", pp.nCameraType, "nISO", pp.nISO);
    // Five values are always available, since the setup refuses shorter bursts. They are printed
    // relative to entry 0, as llhdrMeta left them.
    for (int i = 0; i < 5; ++i) {
        char label[16];
        std::snprintf(label, sizeof(label), "EV[%d]", i);
        std::fprintf(f, "%-27s: %f\n", label, static_cast<double>(pp.inputInfo.fEvCompVal[i]));
    }
    std::fprintf(f, "%-27s: %f\n%-27s: %f\n%-27s: %d\n%-27s: %d\n%-27s: %f\n", "drcGain",
                 static_cast<double>(pp.scene.drcGain), "ispGain", static_cast<double>(pp.scene.ispGain), "imgOri",
                 pp.scene.imgOri, "hdrscope", pp.scene.hdrscope, "lux", static_cast<double>(c->algoParam.lux));
    std::fprintf(f, "========== LLHDR Parameters End ==========\n\n");
    std::fprintf(f, "SDK Version : %s", version);
    return std::fclose(f);
}

}  // namespace

// Generates the plain functions that callers link against from the templates, once per context
// type. V becomes the suffix of each name, so it has to fit the CTX it is paired with.
#define SP_LLHDR_ENTRIES(CTX, V)                                                                             \
    int singlePortraitLLHdrParseJsonParam_##V(CTX* c) { return llhdrParseJson(c); }                          \
    int singlePortraitLLHdrAllocSetupParam_##V(CTX* c, AlgoProcessData* data) { return llhdrSetup(c, data); } \
    int singlePortraitLLHdrWaitForRoutineDone_##V(CTX* c) { return llhdrWait(c); }                           \
    void singlePortraitLLHdrDestoryEngine_##V(CTX* c) { llhdrDestroy(c); }                                   \
    int singlePortraitLLHdrDumpTxt_##V(CTX* c) { return llhdrDumpTxt(c); }

SP_LLHDR_ENTRIES(SinglePortrait, V2)
SP_LLHDR_ENTRIES(SinglePortraitV1, V1)
#undef SP_LLHDR_ENTRIES

void singlePortraitLLHdrGetMetaData_V2(LLHdrProcessParam* p, AlgoProcessData* data) { llhdrMeta(p, data, false); }
// This variant reorders a feature-46 burst inside data. The V1 setup already does so through the
// same function, and a second call on the same data would swap the frames back.
void singlePortraitLLHdrGetMetaData_V1(LLHdrProcessParam* p, AlgoProcessData* data) { llhdrMeta(p, data, true); }

// The pipelined form is the run itself, on the caller's (pipeline) thread.
int singlePortraitLLHdrProcess_V2(SinglePortrait* c) {
    {
        // Clearing the flag under the mutex before the run keeps a waiter from taking the done
        // flag of an earlier run for this one.
        std::lock_guard<std::mutex> lock(c->routineMutex);
        c->routineDone = 0;
    }
    return llhdrRun(c, "singlePortraitLLHdrProcess_V2");
}

// The pointer must be a SinglePortraitV1, since the cast from void* checks nothing.
int singlePortraitLLHdrRoutine_V1(void* c) { return llhdrRun(static_cast<SinglePortraitV1*>(c), "singlePortraitLLHdrRoutine"); }

namespace {
// Gives the routine the signature of a thread entry; the outcome stays in routineStatus.
void* llhdrRoutineEntryV1(void* c) {
    singlePortraitLLHdrRoutine_V1(c);
    return nullptr;
}
}  // namespace

// The return value comes from starting the routine, so the result of the merge has to be taken
// from routineStatus after the wait.
int singlePortraitLLHdrProcess_V1(SinglePortraitV1* c) { return singlePortraitStartRoutine_V1(c, llhdrRoutineEntryV1); }

}  // namespace android
