// Couple HDR of both single-portrait forms: the run's setup (five-frame order, the frames' plane
// views, the image records, tuning and faces), the merge written over input frame 0 (in the
// pipelined form after the face detection of the same capture), the crop query and the dumps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZTimeCalculater.h"
#include "couplehdr/CoupleHdrRecords.h"
#include "dizcommon/DIZSaturate.h"
#include "dizcommon/DIZThreadManager.h"
#include "hdr/VimoHdrMeta.h"
#include "singleportrait/hdr/SinglePortraitHdrBlocks.h"

namespace android {

namespace {

// This key selects the tuning table, and singlePortraitChdrTuning passes the sensor name with it.
constexpr const char* kCoupleTuningKey = "diz.params.snapshot.singleportrait.couplehdr";
// The table is a header of 8 values followed by rows of 10. The last value read is index 12 + 10 *
// 14 = 152, in the fifteenth row, so 153 floats cover every access.
constexpr int kCoupleTuningValues = 153;

// Frees the parameter record with its face record and arrays, and the image array.
void releaseRecords(CHdrProcessParam& pp) {
    // The inner arrays go before the face record and the face record before the parameter record,
    // because each pointer is read through its parent. Freed pointers are cleared, so a second
    // call, as when chdrDestroy follows a finished routine, does nothing. The output buffer is
    // left alone.
    if (ArcHdrParams* params = pp.pHDRParams) {
        if (HdrFaceInfo* faces = params->pFaceInfo) {
            spHdrFree(faces->rcFace);
            spHdrFree(faces->lFaceOrient);
            spHdrFree(params->pFaceInfo);
        }
        spHdrFree(pp.pHDRParams);
    }
    spHdrFree(pp.inputInfo.pImages);
    pp.inputInfo.i32ImgNum = 0;
}

// Only plane 0 is compared, since the setup derives the chroma address and the frame size from its
// row stride and scanline.
bool sameGeometry(const DizBufferPlanes& a, const DizBufferPlanes& b) {
    return a.width == b.width && a.height == b.height && a.planes[0].rowStride == b.planes[0].rowStride &&
           a.planes[0].scanline == b.planes[0].scanline;
}

// The library's version record: its fifth to seventh words are the three texts.
std::string chdrVersionText(CHdrEngine& e) {
    // The query needs a live engine handle, so the text is available only between init and uninit;
    // otherwise the result is empty.
    if (e.pAlgoHandle == nullptr || e.hdrApiGetHDRVersion == nullptr) return std::string();
    void* record = nullptr;
    e.hdrApiGetHDRVersion(e.pAlgoHandle, &record);
    if (record == nullptr) return std::string();
    const char* const* words = static_cast<const char* const*>(record);
    // A null text becomes an empty one, because building a std::string from a null pointer is
    // undefined.
    auto text = [](const char* t) { return t != nullptr ? t : ""; };
    return std::string(text(words[4])) + " " + text(words[5]) + " " + text(words[6]);
}

// Declared ahead because chdrRoutine calls it before its definition further down.
template <class C>
int chdrDumpTxt(C* c);

}  // namespace

// Picks one row of the tuning table by lux and writes its four values to p. Without a table it
// writes fixed defaults, returns -1 and leaves *denoise untouched, so the caller must have set
// that flag beforehand. i32EnableFD is cleared in both cases.
int singlePortraitChdrTuning(const char* sensorName, float lux, ArcHdrParams* p, uint8_t* denoise, bool wholeRowCount) {
    p->i32EnableFD = 0;
    const void* values = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(kCoupleTuningKey, &values, &count, sensorName) != 0 || values == nullptr ||
        count == 0) {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "get json param %s failed, use default params", kCoupleTuningKey);
        p->i32ToneLength = 25;
        p->i32Brightness = 3;
        p->i32Saturation = 0;
        p->i32SceneType = 0;
        return -1;
    }
    // Only the first 153 values are meaningful; a shorter table reads zeros past its end.
    float table[kCoupleTuningValues] = {};
    // The copy is limited by both the table's count and the local array, so a longer table is cut
    // and a shorter one leaves the zeros in place.
    std::memcpy(table, values, std::min<size_t>(count, kCoupleTuningValues) * sizeof(float));
    // NaN and infinite entries read as 0, which keeps them out of the comparisons and integer
    // conversions below.
    auto at = [&table](int i) { return std::isfinite(table[i]) ? table[i] : 0.0f; };
    // The row count as a float, or cut to a whole number of rows.
    const float zones = wholeRowCount ? std::trunc(at(1)) : at(1);
    int chosen = 0;
    // The first row whose threshold lies below lux wins, so thresholds are expected in descending
    // order. With thresholds 300, 100 and 20 at indices 8, 18 and 28, a lux of 50 chooses row 2.
    // If no row matches, row 0 is used. The limit of 15 keeps the reads inside the table whatever
    // count it states.
    for (int z = 0; z < 15 && static_cast<float>(z) < zones; ++z) {
        if (at(8 + 10 * z) < lux) {
            chosen = z;
            break;
        }
    }
    // The index is given for row 0 and shifted by 10 per row: for row 2, value(9) reads table
    // entry 29.
    auto value = [&](int i) { return dizcommon::saturatedInt32(at(i + 10 * chosen)); };
    p->i32ToneLength = value(9);
    p->i32Brightness = value(10);
    p->i32Saturation = value(11);
    p->i32SceneType = value(12);
    *denoise = at(2) != 0.0f ? 1 : 0;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "sensorName:%s, lux: %f, lux index: %d", sensorName, static_cast<double>(lux), chosen);
    return 0;
}

namespace {

// Needs the parameter record from chdrSetupDenoise and the sensor name that chdrSetup read. A
// result of -1 means either that there is no record or that the defaults were used.
template <class C>
int chdrParseJson(C* c) {
    CHdrProcessParam& pp = c->chdrEngine.procParam;
    if (pp.pHDRParams == nullptr) return -1;
    return singlePortraitChdrTuning(pp.sensorName, c->algoParam.lux, pp.pHDRParams, &pp.bDenoiseEnabled);
}

// Allocates the parameter record, the face record and its two arrays, then fills them with the
// faces and the tuning. It returns nothing: a failed allocation shows as a null pointer somewhere
// in the chain, which chdrSetup checks afterwards and cleans up. Image record 0 must already be
// filled, as its size scales the faces.
template <class C>
void chdrSetupDenoise(C* c) {
    CHdrProcessParam& pp = c->chdrEngine.procParam;
    pp.pHDRParams = spHdrAlloc<ArcHdrParams>(1);
    if (pp.pHDRParams == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc for pHDRParams failed!");
        return;
    }
    ArcHdrParams* p = pp.pHDRParams;
    p->pFaceInfo = spHdrAlloc<HdrFaceInfo>(1);
    if (p->pFaceInfo == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "malloc for pFaceInfo failed!");
        return;
    }
    HdrFaceInfo* f = p->pFaceInfo;
    f->rcFace = spHdrAlloc<HdrFaceRect>(kHdrMaxFaces);
    if (f->rcFace == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Malloc for face rectangle failed!");
        return;
    }
    f->lFaceOrient = spHdrAlloc<int32_t>(kHdrMaxFaces);
    if (f->lFaceOrient == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "Malloc for face orientation failed!");
        return;
    }
    // At most the ten faces the arrays hold, scaled to image record 0.
    const HdrOffscreen& image0 = pp.inputInfo.pImages[0];
    // The cast treats the rectangle array as rows of four int32 values, so HdrFaceRect must keep
    // exactly that layout.
    chdr::convertFaces(c->algoParam.faceRoiInfo, image0.i32Width, image0.i32Height, f->nFace,
                       reinterpret_cast<int32_t(*)[4]>(f->rcFace), f->lFaceOrient);
    // The result can be ignored here, because the record holds usable default values even when the
    // table is not found.
    chdrParseJson(c);
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "i32ToneLength:%d,i32Brightness:%d,i32Saturation:%d", p->i32ToneLength,
             p->i32Brightness, p->i32Saturation);
}

// Prepares everything chdrRoutine consumes. It returns 0 with the records and the output buffer in
// place, or -1 with the records released. The order matters: frames are reordered before their
// views are taken, image records are filled before faces are scaled to them, and the output copies
// its format from image record 0.
template <class C>
int chdrSetup(C* c, AlgoProcessData* data) {
    // The optional lets the trace span the whole function; a scope object declared inside the if
    // constexpr would end with that statement.
    std::optional<DIZTraceScope> trace;
    if constexpr (kSpHdrPipelined<C>) trace.emplace("prepareParam");
    CHdrEngine& e = c->chdrEngine;
    CHdrProcessParam& pp = e.procParam;
    const int frames = data->frameNum;
    if (frames < 2) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "frameNum should not less than 2: %d!", frames);
        return -1;
    }
    HdrMetaSource meta(data);
    meta.meta = data->logicMeta[0];
    // Reading into a local array first means that a failed read leaves pp.sensorName as it was.
    char sensor[sizeof(pp.sensorName)] = {};
    if (hdrReadText(meta, "com.tavro.SensorName", sensor, sizeof(sensor))) {
        std::memcpy(pp.sensorName, sensor, sizeof(sensor));
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrGetMetaData sensorName: %s", pp.sensorName);
    } else {
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrGetMetaData SensorName is null");
    }
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", pp.evList, 24);
    // The input array holds kMaxBuffers entries, so a larger frame count must not index past it.
    const int used = std::min(frames, AlgoProcessData::kMaxBuffers);
    for (int i = 0; i < used && i < 24; ++i) DIZ_LOGI(ALGO_SINGLEPORTRAIT, "pHdrProcParam->evList[%d]: %d", i, pp.evList[i]);
    // The library gets only frames 0 and 1, so a five-frame burst brings the buffer and exposure
    // value of slot 4 into slot 1. This has to precede the views, which record the plane addresses
    // of whatever buffer sits in each slot.
    if (frames == 5) {
        std::swap(data->dizInputBuff[1].imageBuffer, data->dizInputBuff[4].imageBuffer);
        std::swap(pp.evList[1], pp.evList[4]);
        if (data->dizInputBuff[0].frameId > data->dizInputBuff[1].frameId)
            std::swap(data->dizInputBuff[0], data->dizInputBuff[1]);
    }

    std::vector<DizBufferPlanes> views;
    // Nothing has been allocated up to this point, so a plain return is enough here and after the
    // geometry check.
    if (!spHdrFrameViews(c, data, used, views)) return -1;
    const DizBufferPlanes& last = views[static_cast<size_t>(used - 1)];
    // The merge reads frames 0 and 1 and is copied over frame 0 with the last frame's geometry:
    // all three must share it, and the copy is no larger than any of them.
    if (!sameGeometry(last, views[0]) || !sameGeometry(last, views[1])) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input frames differ in geometry: %ux%u and %ux%u", views[0].width,
                 views[0].height, last.width, last.height);
        return -1;
    }
    const uint32_t stride = last.planes[0].rowStride, scanline = last.planes[0].scanline;
    // 4:2:0 data takes a full luma plane plus half as much chroma: 4096 x 3072 gives 18874368
    // bytes. The 64-bit product avoids the overflow a 32-bit one could have.
    const uint64_t frameBytes = uint64_t{stride} * scanline * 3 / 2;
    const uint32_t size = std::min({last.size, views[0].size, views[1].size});
    // Zero marks a size that cannot hold a whole frame or does not fit an int32_t. No output
    // buffer is allocated for it, and the setup then fails.
    e.outputSize = size >= frameBytes && size <= INT32_MAX ? static_cast<int32_t>(size) : 0;
    // Only camera ids 0 and 1 set the mode; any other id keeps the value already there.
    if (data->cameraId == 0) pp.cameraMode = 0;
    if (data->cameraId == 1) pp.cameraMode = 256;
    // The tuning writes this flag only when a table is found, so it has to start from a known
    // value.
    pp.bDenoiseEnabled = 0;

    ArcHdrInputInfo& in = pp.inputInfo;
    // With at least two frames guaranteed above, this is always 2, whatever the length of the
    // burst.
    in.i32ImgNum = std::min(frames, 2);
    in.pImages = spHdrAlloc<HdrOffscreen>(static_cast<size_t>(in.i32ImgNum));
    if (in.pImages == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "allocate CHDR input images failed!");
        releaseRecords(pp);
        return -1;
    }
    for (int i = 0; i < in.i32ImgNum; ++i) {
        HdrOffscreen& img = in.pImages[i];
        img.u32PixelArrayFormat = ASVL_PAF_NV21;
        img.i32Width = static_cast<int32_t>(last.width);
        img.i32Height = static_cast<int32_t>(last.height);
        // NV21 interleaves two chroma samples per pixel pair, so a chroma row is as wide in bytes
        // as a luma row and shares its pitch.
        img.pi32Pitch[0] = img.pi32Pitch[1] = static_cast<int32_t>(stride);
        img.ppu8Plane[0] = static_cast<uint8_t*>(views[static_cast<size_t>(i)].planes[0].data);
        // Chroma starts after the full luma plane including its padding rows, hence the scanline
        // and not the height. For a stride of 4096 and a scanline of 3072 the offset is 12582912
        // bytes.
        img.ppu8Plane[1] = img.ppu8Plane[0] != nullptr ? img.ppu8Plane[0] + uint64_t{stride} * scanline : nullptr;
        // The inputs are dumped now because the routine later writes the merge over frame 0.
        if (c->dumpEnable) {
            char tag[32];
            std::snprintf(tag, sizeof(tag), "CHDR_input_%d", i);
            spHdrDumpImage(c, views[static_cast<size_t>(i)], tag);
        }
    }
    chdrSetupDenoise(c);
    const ArcHdrParams* params = pp.pHDRParams;
    // This is where the allocation failures of chdrSetupDenoise are noticed. The routine must not
    // start with an incomplete chain.
    if (params == nullptr || params->pFaceInfo == nullptr || params->pFaceInfo->rcFace == nullptr ||
        params->pFaceInfo->lFaceOrient == nullptr) {
        releaseRecords(pp);
        return -1;
    }

    HdrOffscreen& out = pp.ouputImage;
    // The assignment drops the old plane pointers without freeing them, so the buffer of an
    // earlier run must have been released by chdrDestroy first.
    out = HdrOffscreen();
    out.u32PixelArrayFormat = in.pImages[0].u32PixelArrayFormat;
    out.i32Width = in.pImages[0].i32Width;
    out.i32Height = in.pImages[0].i32Height;
    out.pi32Pitch[0] = in.pImages[0].pi32Pitch[0];
    out.pi32Pitch[1] = in.pImages[0].pi32Pitch[1];
    // This buffer is not covered by releaseRecords: it outlives the routine and is freed in
    // chdrDestroy.
    uint8_t* buffer = e.outputSize > 0 ? spHdrAlloc<uint8_t>(static_cast<size_t>(e.outputSize)) : nullptr;
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "allocate CHDR output image buffer failed!");
        releaseRecords(pp);
        return -1;
    }
    out.ppu8Plane[0] = buffer;
    out.ppu8Plane[1] = buffer + uint64_t{stride} * scanline;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrAllocSetupParam X");
    return 0;
}

// Runs init, merge, copy over frame 0, crop query and cleanup. It always returns 0; the outcome is
// in c->routineStatus, which is 0 only when the merge succeeded and, in the pipelined form, face
// detection finished in time.
template <class C>
int chdrRoutine(C* c) {
    if (c == nullptr) return 0;
    CHdrEngine& e = c->chdrEngine;
    CHdrProcessParam& pp = e.procParam;
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "singlePortraitCHdrRoutine E");
    // Starting from failure means that every path which does not reach a finished merge reports -1
    // without setting it again.
    c->routineStatus = -1;
    // An init function that was not loaded counts as a failed init. The denoise flag and camera
    // mode are handed over here, so the setup must have decided them by now.
    long status = e.hdrApiInit != nullptr ? e.hdrApiInit(&e.pAlgoHandle, pp.bDenoiseEnabled, pp.cameraMode) : -1;
    if (status != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "hdrApiInit error:%ld", status);
    } else {
        // The dump reads the parameter and face records and asks the live handle for the version,
        // so it belongs after init and before the cleanup.
        if (c->dumpEnable) chdrDumpTxt(c);
        const std::string version = chdrVersionText(e);
        if (!version.empty()) DIZ_LOGI(ALGO_SINGLEPORTRAIT, "%s", version.c_str());
        const int64_t start = getPresentTime();
        {
            DIZTraceScope section("singlePortraitCHdr PROCESS");
            HdrOffscreen* image0 = pp.inputInfo.pImages;
            uint8_t* input0 = image0 != nullptr ? image0->ppu8Plane[0] : nullptr;
            if constexpr (kSpHdrPipelined<C>)
                DIZ_LOGI(ALGO_SINGLEPORTRAIT, "test input0 addr: %p, output addr: %p", static_cast<void*>(input0),
                         static_cast<void*>(pp.ouputImage.ppu8Plane[0]));
            status = e.hdrApiProcess(e.pAlgoHandle, &pp.inputInfo, &pp.ouputImage, &pp.pHDRParams);
            if (status != 0) {
                DIZ_LOGE(ALGO_SINGLEPORTRAIT, "process error %ld, use input 0", status);
            } else {
                c->routineStatus = 0;
                bool facesReady = true;
                if constexpr (kSpHdrPipelined<C>) {
                    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "wait ffd proc");
                    // The merge already sits in its own buffer, so only the write to frame 0 has
                    // to wait. On a timeout frame 0 stays as it is, the crop query is skipped and
                    // the status returns to -1.
                    facesReady = spHdrAwaitFaces(c);
                    if (facesReady)
                        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "ffd proc done, input0 addr: %p, output addr: %p",
                                 static_cast<void*>(input0), static_cast<void*>(pp.ouputImage.ppu8Plane[0]));
                }
                if (!facesReady) c->routineStatus = -1;
                // outputSize is the smallest of the sizes of frames 0, 1 and the last one, so the
                // copy cannot run past frame 0.
                if (facesReady && input0 != nullptr && pp.ouputImage.ppu8Plane[0] != nullptr)
                    std::memcpy(input0, pp.ouputImage.ppu8Plane[0], static_cast<size_t>(e.outputSize));
                if (facesReady && e.hdrApiGetCropInfo != nullptr) {
                    const long crop = e.hdrApiGetCropInfo(e.pAlgoHandle, c->cropRect);
                    const int32_t* r = c->cropRect;
                    if (crop == 0) {
                        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "getCropInfo (%d, %d, %d, %d)", r[0], r[2], r[1], r[3]);
                    } else {
                        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "getCropInfo error %ld", crop);
                        // What a refused query wrote is not taken as a crop: the caller's cleared one stays.
                        std::memset(c->cropRect, 0, sizeof(c->cropRect));
                    }
                }
            }
        }
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "process_time = %lld ms, error %ld",
                 static_cast<long long>(getPresentTime() - start), status);
    }
    // The library has finished with the records here. The input frames are not freed, since the
    // image records only point into them.
    releaseRecords(pp);
    // The handle is tested rather than the status, so one left behind by a failed init is released
    // too.
    if (e.pAlgoHandle != nullptr) {
        e.hdrApiUninit(&e.pAlgoHandle);
        e.pAlgoHandle = nullptr;
    }
    // The signal comes last, because a waiter may use or tear down the engine as soon as it sees
    // the flag.
    spHdrSignalDone(c);
    return 0;
}

// Blocks until the done flag is set, with no time limit, and always returns 1; the outcome of the
// merge has to be read from routineStatus.
template <class C>
int chdrWait(C* c) {
    spHdrWaitDone(c, [c] {
        if (c->chdrEngine.pAlgoHandle == nullptr) DIZ_LOGI(ALGO_SINGLEPORTRAIT, "engine is not started");
    });
    return 1;
}

// Does nothing when the library was not loaded. Otherwise it wakes any waiter, joins the serial
// form's worker and only then frees, since the worker may still be using the records and the
// output buffer.
template <class C>
void chdrDestroy(C* c) {
    CHdrEngine& e = c->chdrEngine;
    if (e.libHandle == nullptr) return;
    spHdrSignalDone(c);
    spHdrJoin(c);
    releaseRecords(e.procParam);
    spHdrFree(e.procParam.ouputImage.ppu8Plane[0]);
    e.outputSize = 0;
    // The reset wipes all pointers, so it must follow the frees above.
    e.procParam = CHdrProcessParam();
}

// Returns the result of fclose, or 0 when the file cannot be opened; a missing dump does not count
// as an error. The pipelined form names the file after the current time, the serial form after the
// context's timeStamp.
template <class C>
int chdrDumpTxt(C* c) {
    char path[512];
    if constexpr (kSpHdrPipelined<C>) {
        char stamp[128] = {};
        getFormatTime(stamp, sizeof(stamp));
        std::snprintf(path, sizeof(path), "%sselfbokeh/CHDR_Params_%s.txt", DIZDump::getDumpPath().c_str(), stamp);
    } else {
        std::snprintf(path, sizeof(path), "%sselfbokeh/IMG%s_CHDR_Params.txt", DIZDump::getDumpPath().c_str(),
                      c->timeStamp.c_str());
    }
    FILE* f = dizfs::fopen(path, "w");
    if (f == nullptr) return 0;
    const CHdrProcessParam& pp = c->chdrEngine.procParam;
    // The zeroed record lets the dump also run without a parameter record, printing zeros and no
    // faces.
    const ArcHdrParams zero{};
    const ArcHdrParams& p = pp.pHDRParams != nullptr ? *pp.pHDRParams : zero;
    const HdrFaceInfo* faces = p.pFaceInfo;
    std::fprintf(f, "========== Face Info Start ==========\n");
    std::fprintf(f, "face_count:%d\n", faces != nullptr ? faces->nFace : 0);
    // nFace is checked against the array capacity as well, so a larger count cannot read past the
    // arrays.
    for (int i = 0; faces != nullptr && faces->rcFace != nullptr && i < faces->nFace && i < kHdrMaxFaces; ++i) {
        const HdrFaceRect& r = faces->rcFace[i];
        std::fprintf(f, "top:%d_bottom:%d_left:%d_right:%d_orient:%d\n", r.top, r.bottom, r.left, r.right,
                     faces->lFaceOrient != nullptr ? faces->lFaceOrient[i] : 0);
    }
    std::fprintf(f, "========== Face Info End ==========\n\n");
    std::fprintf(f, "========== CHDR Parameters Start ==========\n");
    std::fprintf(f, "Tonelength:%d\nBrightness:%d\nSaturation:%d\nSceneType:%d\ncameraMode:%d\nEV[0]:%d\nEV[1]:%d\n",
                 p.i32ToneLength, p.i32Brightness, p.i32Saturation, p.i32SceneType, pp.cameraMode, pp.evList[0],
                 pp.evList[1]);
    std::fprintf(f, "bDenoiseEnabled:%d\ni32EnableFD:%d\ni32SceneRatio:%d\niso_value:%d\nlux:%f\n",
                 pp.bDenoiseEnabled, p.i32EnableFD, p.i32SceneRatio, c->algoParam.isoValue,
                 static_cast<double>(c->algoParam.lux));
    std::fprintf(f, "========== CHDR Parameters End ==========\n\n");
    const std::string version = chdrVersionText(c->chdrEngine);
    if (!version.empty()) std::fputs(version.c_str(), f);
    return std::fclose(f);
}


}  // namespace

// The argument is a host pixel format and the result a library one, so the result must not be fed
// back in.
uint32_t spHdrLibraryFormat(uint32_t format) {
    if (format == 17) return ASVL_PAF_NV21;
    if (format == 35) return ASVL_PAF_NV12;
    DIZ_LOGE(ALGO_SINGLEPORTRAIT, "unknown format:%d, set to default nv21", static_cast<int>(format));
    return ASVL_PAF_NV21;
}

// Turns the templates above into ordinary functions for one context type, with V pasted onto each
// name. The routine takes void* so that it can serve as a generic entry, and the pointer passed
// must really be a CTX.
#define SP_CHDR_ENTRIES(CTX, V)                                                                            \
    int singlePortraitCHdrAllocSetupParam_##V(CTX* c, AlgoProcessData* data) { return chdrSetup(c, data); } \
    void singlePortraitCHdrSetupDenoiseParam_##V(CTX* c) { chdrSetupDenoise(c); }                          \
    int singlePortraitCHdrParseJsonParam_##V(CTX* c) { return chdrParseJson(c); }                          \
    int singlePortraitCHdrRoutine_##V(void* c) { return chdrRoutine(static_cast<CTX*>(c)); }                \
    int singlePortraitCHdrWaitForRoutineDone_##V(CTX* c) { return chdrWait(c); }                           \
    void singlePortraitCHdrDestoryEngine_##V(CTX* c) { chdrDestroy(c); }                                   \
    int singlePortraitCHdrDumpTxt_##V(CTX* c) { return chdrDumpTxt(c); }                                   \
    int singlePortraitDumpImage_##V(CTX* c, DizBufferPlanes& view, const char* name) {                     \
        return spHdrDumpImage(c, view, name);                                                               \
    }                                                                                                      \
    uint32_t singlePortraitFormatVimoToLLHdr_##V(uint32_t format) { return spHdrLibraryFormat(format); }

SP_CHDR_ENTRIES(SinglePortrait, V2)
SP_CHDR_ENTRIES(SinglePortraitV1, V1)
#undef SP_CHDR_ENTRIES

// The pipelined form runs the routine on the caller's (pipeline) thread.
int singlePortraitCHdrProcess_V2(SinglePortrait* c) {
    {
        // The flag may still be 1 from an earlier run, in which case a waiter would return before
        // this run has finished. It is cleared under the same mutex the waiters use.
        std::lock_guard<std::mutex> lock(c->routineMutex);
        c->routineDone = 0;
    }
    // The result is always 0, so callers learn about a failed merge from routineStatus.
    chdrRoutine(c);
    return 0;
}

namespace {
// Adapts the routine to the void* signature of a thread entry. No result travels through the
// return value; it stays in the context.
void* chdrRoutineEntryV1(void* c) {
    chdrRoutine(static_cast<SinglePortraitV1*>(c));
    return nullptr;
}
}  // namespace

int singlePortraitCHdrProcess_V1(SinglePortraitV1* c) { return singlePortraitStartRoutine_V1(c, chdrRoutineEntryV1); }

// Sets the done flag and wakes the waiters without changing routineStatus, so being released from
// the wait does not imply a successful merge.
void singlePortraitProcessDoneSignal_V1(SinglePortraitV1* c) {
    if (c != nullptr) spHdrSignalDone(c);
}

}  // namespace android
