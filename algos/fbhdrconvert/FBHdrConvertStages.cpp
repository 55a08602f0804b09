// Portrait HDR conversion stages: HDR to SDR (78), SDR to HDR (79, and 80 on the Ultra HDR P010),
// YUV to RGBA half-float (81) and back (82).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZRecordRelease.h"
#include "fbhdrconvert/FBHdrConvertOffline.h"
#include "fbhdrconvert/VimoFBHdrConvert.h"
#include "glue/DIZGlueCommon.h"
#include "hdrtransform/HdrTransformRun.h"
#include "hdrtransform/VimoHdrTransform.h"
#include "DIZStepInputs.h"

namespace android {
namespace fbhc {

namespace {

// The input usage also serves the half-float view in yuvToRgb and the size lookup in rgbToYuv, so
// it covers more than the source picture of a stage.
constexpr uint64_t kInputUsage = 51;
constexpr uint64_t kOutputUsage = 48;
constexpr uint64_t kAllocUsage = 0x20003;
constexpr uint32_t kRgbaHalfFloat = 22;

// One stage's records, images and new buffer; the records are released on every exit.
struct Stage {
    // request stays null until open() succeeds, so after a failed open the destructor passes a
    // null request and zeroed records to the release functions.
    AlgoProcessData* request = nullptr;
    FBHdrConvert* instance = nullptr;
    std::string name;
    bool dump = false;
    HDRTransformProcess_InputParams in{};
    HDRTransformProcess_OutputParams out{};
    Image inImage{};
    Image outImage{};
    InputImage list{};
    DizBufferPlanes inView, outView;
    void* output = nullptr;  // new buffer; released unless it replaces its slot

    // The closing of a stage has already released both records when this runs, so the release
    // functions must accept records that were released before. After an early return this is the
    // one release they get.
    ~Stage() {
        fbHdrConvertReleaseInputParam(request, in);
        fbHdrConvertReleaseOutputParam(out);
        if (output != nullptr) DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
    }

    // The list points into this same Stage, so it is filled here and not kept by the caller. A
    // stage that prepares no input or output view passes that image zeroed: rgbToYuv leaves
    // inImage empty, yuvToRgb leaves outImage empty.
    int run() {
        list.image = &inImage;
        list.imageNum = 1;
        return instance->processImage(&list, &outImage, &in, &out, nullptr, TIME_PROCESS_NONE);
    }

    // Puts the new buffer in the slot, releasing the buffer it replaces.
    void replace(void*& slot) {
        // With no new buffer the slot keeps what it holds, so a stage without output cannot empty
        // it.
        if (output == nullptr) return;
        if (slot != nullptr) DIZMemTrace::HardwareBuff::release(slot, __FILE__, __LINE__);
        slot = output;
        // Ownership has moved to the slot. Without this reset the destructor would release the
        // buffer the request now points at.
        output = nullptr;
    }
};

// The common opening: the request's object and instance (-1 with its line when missing).
int open(AlgoProcessData* request, Stage& s) {
    // The object already tied to the request is tried first, and the second lookup runs when there
    // is none. The Stage is filled after both checks, so a -1 leaves it untouched.
    FBHdrConvertGlobalObject* object = objectOf(request);
    if (object == nullptr) object = getFbHdrConvertObj(request);
    if (object == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "obj is null!");
        return -1;
    }
    if (object->gFbHdrConvert == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "gFbHdrConvert is null!");
        return -1;
    }
    s.request = request;
    s.instance = object->gFbHdrConvert;
    s.dump = dumpOn();
    s.name = hdrtrans::dumpName(request);
    return 0;
}

// Locks the buffer into the view, lets the instance build the image from that view, and returns
// the result of prepareImage. The view belongs to the Stage and must outlive run(), because the
// image describes the same planes.
int prepareFrom(Stage& s, void* buffer, uint64_t usage, DizBufferPlanes& view, Image& image) {
    view.reset();
    hdrtrans::lockedView(buffer, view, usage);
    const int r = s.instance->prepareImage(&view, &image, s.request, 0);
    // This copies the pointer value itself, not pixels: the image carries the address of its
    // buffer in the first bytes of reserved160.
    std::memcpy(image.reserved160, &buffer, sizeof(buffer));
    s.instance->printfImage(&image);
    return r;
}

void* handleOf(void* buffer) { return camDizBufferGetHandle(buffer, stepinput::oneEmptyEntry()); }

void dump(const Stage& s, const DizBufferPlanes& view, const Image& image, const char* what) {
    if (!s.dump || view.planes[0].data == nullptr) return;
    const DizBufferPlane& p = view.planes[0];
    char path[512];
    std::snprintf(path, sizeof(path), "%sfbhcdump/%s_%ux%u_%ux%u_fbhc_%s.%s", DIZDump::getDumpPath().c_str(),
                  s.name.c_str(), view.width, view.height, p.rowStride, p.scanline, what,
                  image.format == 9 ? "P010" : "NV21");
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "dump input: %s", path);
    // Never past the buffer's planes.
    const size_t bytes = std::min<size_t>(static_cast<size_t>(p.rowStride) * p.scanline * 3 / 2, view.size);
    // Size of a 4:2:0 picture, with rowStride in bytes: stride 4096 and scanline 3072 give 4096 *
    // 3072 * 3 / 2 = 18874368 bytes, cut to view.size if that is smaller. The cast to size_t comes
    // before the product so that it is not computed in 32 bits.
    DIZDump::dumpImage(path, p.data, bytes);
}

// linearImage is null until the input record has been prepared, so this must be called after that
// step. A missing mask is skipped silently.
void dumpLinearMask(const Stage& s) {
    if (!s.dump || s.in.linearImage == nullptr) return;
    const Image& m = *s.in.linearImage;
    char path[512];
    std::snprintf(path, sizeof(path), "%sfbhcdump/%s_%ux%u_%ux%u_fbhc_h2s_linearmask.raw16",
                  DIZDump::getDumpPath().c_str(), s.name.c_str(), m.imageWidth, m.imageHeight, m.planes[0].stride,
                  m.planes[0].scanline);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "dump linearmask: %s", path);
    if (m.planes[0].data != nullptr)
        DIZDump::dumpImage(path, m.planes[0].data, static_cast<size_t>(m.planes[0].stride) * m.planes[0].scanline);
}

// A new buffer of the view's size in the given format (or the view's); logged.
bool allocateLike(Stage& s, const DizBufferPlanes& view) {
    // On failure the pointer is forced back to null, so the destructor has nothing to release and
    // the return value can rest on the pointer alone.
    if (DIZMemTrace::HardwareBuff::allocate(view.width, view.height, view.format, &s.output, kAllocUsage, __FILE__,
                                            __LINE__) != 0)
        s.output = nullptr;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "width: %u, height: %u, format: 0x%x, outputBuffer: %p", view.width, view.height,
             view.format, s.output);
    if (s.output == nullptr) DIZ_LOGE(ALGO_FB_HDR_CONVERT, "outputBuffer DIZ_MEM_HARDWARE_ALLOCATE failed !");
    return s.output != nullptr;
}

// Needs s.output, so it comes after a successful allocateLike. On an error the destructor of the
// Stage releases the buffer.
int prepareOutput(Stage& s) {
    if (int r = prepareFrom(s, s.output, kOutputUsage, s.outView, s.outImage); r != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "prepare output error, bufferPlanes: %p image: %p",
                 static_cast<void*>(&s.outView), static_cast<void*>(&s.outImage));
        return r;
    }
    return 0;
}

void timeLine(const char* stage, int64_t start) {
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "%s timecost: %lldms", stage, static_cast<long long>(getPresentTime() - start));
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "X");
}

// Converts into a new buffer and leaves it in s.output; the slot still holds the HDR picture on
// return, and runStage makes the exchange. Besides the picture it yields two gamma tables, kept on
// the instance and published in the request's parameter holder.
int hdrToSdr(Stage& s) {
    AlgoProcessData* request = s.request;
    void*& slot = request->dizInputBuff[0].imageBuffer;
    if (prepareFrom(s, slot, kInputUsage, s.inView, s.inImage) != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "prepareImage failed!");
        return -1;
    }
    if (int r = fbHdrConvertPrepareInputParam(request, s.in, HDR_TO_SDR, s.name.c_str()); r != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "fbHdrConvertPrepareInputParam failed!");
        return r;
    }
    s.in.inputNativeHandle = handleOf(slot);
    // Size and format are taken from inView, so the input has to be prepared first.
    if (!allocateLike(s, s.inView)) return -1;
    if (int r = prepareOutput(s); r != 0) return r;
    s.out.tmcModeFlag = glue::param<int>(request, "sunsetStatus", 0);
    // Of the stages here, this one alone prepares the output record, because it alone reads the
    // destination gamma tables after the run.
    if (fbHdrConvertPrepareOutputParam(s.out) != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "fbHdrConvertPrepareOutputParam failed!");
        return -1;
    }
    s.out.outputNativeHandle = handleOf(s.output);
    // The input dumps are written before the run, so they exist even when processImage fails.
    dump(s, s.inView, s.inImage, "h2s_in");
    dumpLinearMask(s);
    if (int r = s.run(); r != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "processImage failed! ret = %d", r);
        return -1;
    }
    FBHdrConvert& f = *s.instance;
    // The tables in s.out go away when the stage closes, so they are copied to the instance first.
    // The copy length is the size of the instance's member, and the tables in s.out must be at
    // least that long.
    std::memcpy(f.mHlgGammaTable, s.out.hlgDstGammaTable, sizeof(f.mHlgGammaTable));
    std::memcpy(f.mSrgbGammaTable, s.out.srgbDstGammaTable, sizeof(f.mSrgbGammaTable));
    // The holder gets its own heap copies, since what it stores is an address that must stay valid
    // after this stage. Each copy has kHdrGammaTableSize entries, and the instance's tables must
    // not be larger than that.
    int32_t* hlg = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
    int32_t* srgb = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
    // Both tables are published or neither: if one allocation fails, the other is freed and the
    // keys keep their earlier values. The instance's tables have been updated by then, while the
    // slot keeps its HDR buffer because of the -1.
    if (hlg == nullptr || srgb == nullptr) {
        hdrtrans::deleteTrackedArray(hlg, __FILE__, __LINE__);
        hdrtrans::deleteTrackedArray(srgb, __FILE__, __LINE__);
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "DIZ_NEW failed!");
        return -1;
    }
    std::memcpy(hlg, f.mHlgGammaTable, sizeof(f.mHlgGammaTable));
    std::memcpy(srgb, f.mSrgbGammaTable, sizeof(f.mSrgbGammaTable));
    // Tables an earlier run of this request published are released, not left behind.
    publishTable(request, "hdrTransformHLGGamma", hlg);
    publishTable(request, "hdrTransformSRGBGamma", srgb);
    dump(s, s.outView, s.outImage, "h2s_out");
    return 0;
}

// The result does not go through s.output. It lives on the instance as mRgba16fBuffer, because it
// has to outlast this Stage until the way back to YUV, where stageRgbToYuv releases it.
int yuvToRgb(Stage& s) {
    AlgoProcessData* request = s.request;
    void*& slot = request->dizInputBuff[0].imageBuffer;
    // Runs before the input is locked, and slot is a reference, so a buffer exchanged here is the
    // one that gets prepared below.
    if (hdrtrans::debugProperty("persist.camera.faceinfo.simu_10bit") != 0 && gFbCommand.simulationMode() == 4)
        replaceWithOffline(request, *s.instance);
    if (prepareFrom(s, slot, kInputUsage, s.inView, s.inImage) != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "prepareImage failed!");
        return -1;
    }
    FBHdrConvert& f = *s.instance;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "allocate RGBA16F");
    // A buffer a stage before left behind is released first.
    releaseRgba(request, f);
    if (DIZMemTrace::HardwareBuff::allocate(s.inView.width, s.inView.height, kRgbaHalfFloat, &f.mRgba16fBuffer,
                                            kAllocUsage, __FILE__, __LINE__) != 0 ||
        f.mRgba16fBuffer == nullptr) {
        // A failed call may leave the pointer in any state, so it is cleared to keep later stages
        // from using or releasing it.
        f.mRgba16fBuffer = nullptr;
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "outputBuffer DIZ_MEM_HARDWARE_ALLOCATE failed !");
        return -1;
    }
    f.mRgba16fHandle = handleOf(f.mRgba16fBuffer);
    // This view feeds the log line below and nothing else in the stage.
    DizBufferPlanes rgba;
    hdrtrans::lockedView(f.mRgba16fBuffer, rgba, kInputUsage);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT,
             "width: %u, height: %u, stride: %u, scanline: %u, outputFormat: 0x%x, hardWareBuffer: %p, "
             "nativeHandle: %p",
             rgba.width, rgba.height, rgba.planes[0].rowStride, rgba.planes[0].scanline, rgba.format,
             f.mRgba16fBuffer, f.mRgba16fHandle);
    // From here on a failure leaves the half-float buffer on the instance and pRgbaImage unset by
    // this run; the next releaseRgba call takes care of the buffer.
    if (int r = fbHdrConvertPrepareInputParam(request, s.in, YUV_TO_RGBA, s.name.c_str()); r != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "fbHdrConvertPrepareInputParam failed!");
        return r;
    }
    s.in.inputNativeHandle = handleOf(slot);
    s.out.tmcModeFlag = glue::param<int>(request, "sunsetStatus", 0);
    dump(s, s.inView, s.inImage, "y2r_in");
    if (int r = s.run(); r != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "processImage failed! ret = %d", r);
        return -1;
    }
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "FB_RGBA: hardWareBuffer: %p, nativeHandle: %p", f.mRgba16fBuffer, f.mRgba16fHandle);
    // The request and the instance now name the same buffer, with one owner between them. Neither
    // pointer may be used once releaseRgba has run.
    request->pRgbaImage = f.mRgba16fBuffer;
    return 0;
}

// No input image is prepared here, as the source is the half-float picture and not a slot of the
// request. The YUV buffer in slot 0 is locked just to learn the size and format of the new output;
// its pixels are not read in this function.
int rgbToYuv(Stage& s) {
    AlgoProcessData* request = s.request;
    if (int r = fbHdrConvertPrepareInputParam(request, s.in, RGBA_TO_YUV, s.name.c_str()); r != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "fbHdrConvertPrepareInputParam failed!");
        return r;
    }
    DizBufferPlanes target;
    hdrtrans::lockedView(request->dizInputBuff[0].imageBuffer, target, kInputUsage);
    if (!allocateLike(s, target)) return -1;
    if (int r = prepareOutput(s); r != 0) return r;
    s.out.tmcModeFlag = glue::param<int>(request, "sunsetStatus", 0);
    s.out.outputNativeHandle = handleOf(s.output);
    if (int r = s.run(); r != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "processImage failed! ret = %d", r);
        return -1;
    }
    dump(s, s.outView, s.outImage, "r2y_out");
    return 0;
}

// source is either the main picture or the Ultra HDR P010, and the steps are the same for both.
// The output takes the format of the source, and the caller puts it in place of the source on
// success.
int sdrToHdr(Stage& s, void*& source) {
    AlgoProcessData* request = s.request;
    if (prepareFrom(s, source, kInputUsage, s.inView, s.inImage) != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "prepareImage failed!");
        return -1;
    }
    if (int r = fbHdrConvertPrepareInputParam(request, s.in, SDR_TO_HDR, s.name.c_str()); r != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "fbHdrConvertPrepareInputParam failed!");
        return r;
    }
    s.in.inputNativeHandle = handleOf(source);
    if (!allocateLike(s, s.inView)) return -1;
    if (int r = prepareOutput(s); r != 0) return r;
    s.out.tmcModeFlag = glue::param<int>(request, "sunsetStatus", 0);
    s.out.outputNativeHandle = handleOf(s.output);
    dump(s, s.inView, s.inImage, "s2h_in");
    if (int r = s.run(); r != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "processImage failed! ret = %d", r);
        return -1;
    }
    dump(s, s.outView, s.outImage, "s2h_out");
    return 0;
}

}  // namespace

void publishTable(AlgoProcessData* request, const char* key, int32_t* table) {
    // Taking the block out of the holder makes this function its owner, so it can be deleted
    // before the key is overwritten. The first publish finds nothing and frees nothing. The table
    // passed in must be a fresh one: a table already stored under the key would be freed and then
    // stored again.
    if (void* earlier = dizrec::takeKeyedBlock(request->pParamsHolder, key, DIZMemTrace::Kind::Object)) {
        auto* old = static_cast<int32_t*>(earlier);
        hdrtrans::deleteTrackedArray(old, __FILE__, __LINE__);
    }
    // The address is stored as a long, which has the width of a pointer on Android.
    request->pParamsHolder->set<long>(key, static_cast<long>(reinterpret_cast<uintptr_t>(table)));
}

namespace {

// The common opening and closing of a stage around its body; on success the new buffer takes the
// slot's place after the closing releases (when a slot is given).
template <typename Body>
int runStage(AlgoProcessData* request, const char* stage, void** slot, Body body) {
    // A bypassed stage counts as success: it returns 0 before a Stage exists, with the picture
    // unchanged and no instance looked up.
    if (bypass()) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "%s bypass", stage);
        return 0;
    }
    Stage s;
    if (int r = open(request, s); r != 0) return r;
    DIZTraceScope trace(stage);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "E");
    const int64_t start = getPresentTime();
    const int result = body(s);
    // Both records are released whether the body succeeded or not, and before timeLine, so the
    // logged time includes the releases.
    fbHdrConvertReleaseInputParam(request, s.in);
    fbHdrConvertReleaseOutputParam(s.out);
    timeLine(stage, start);
    // The slot changes on success alone. After a failure the destructor releases the new buffer
    // and the request keeps its old picture.
    if (result == 0 && slot != nullptr) s.replace(*slot);
    return result;
}

}  // namespace

// Creates the library handle on demand and leaves it initialised for the later stages; the plain
// SDR to HDR run is what closes it. The request is dereferenced for the slot before any check, so
// it must not be null.
int stageHdrToSdr(AlgoProcessData* request) {
    return runStage(request, "fbHdrConvertProcessHDR2SDR", &request->dizInputBuff[0].imageBuffer, [&](Stage& s) {
        // A handle still initialised (no SDR-to-HDR run released it) is not created a second time.
        if (s.instance->mIsAlgoInit) {
            DIZ_LOGI(ALGO_FB_HDR_CONVERT, "library handle already initialised, init skipped");
        } else if (int r = fbHdrConvertInit(request); r != 0) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "fbHdrConvertInit failed!");
            return r;
        }
        const int result = hdrToSdr(s);
        // Released after the conversion has ended, on success and failure alike, and cleared so
        // that a second run does not release it again. A failed init returns earlier and leaves it
        // in place.
        if (LocalHDRData* local = request->pLocalHDRMeta; local != nullptr && local->hwBuffer72 != nullptr) {
            DIZMemTrace::HardwareBuff::release(local->hwBuffer72, __FILE__, __LINE__);
            local->hwBuffer72 = nullptr;
        }
        return result;
    });
}

// No slot is given because dizInputBuff[0] keeps its YUV picture, whose size and format the way
// back still needs.
int stageYuvToRgb(AlgoProcessData* request) {
    return runStage(request, "fbHdrConvertProcessYUV2RGB", nullptr, [](Stage& s) { return yuvToRgb(s); });
}

int stageRgbToYuv(AlgoProcessData* request) {
    return runStage(request, "fbHdrConvertProcessRGB2YUV", &request->dizInputBuff[0].imageBuffer, [&](Stage& s) {
        const int result = rgbToYuv(s);
        // The half-float picture is done with after this stage even if the conversion failed. A
        // bypass or a failed open does not get here and leaves it on the instance.
        releaseRgba(request, *s.instance);
        return result;
    });
}

}  // namespace fbhc

int fbHdrConvertProcessSDR2HDR(AlgoProcessData* request, bool copyUltraHDR) {
    // Three kinds of result: 22 for a null request, 0 for success or a skipped run, and -1 or the
    // code of a failed preparation or processing step.
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "Input param is null!");
        return 22;
    }
    if (copyUltraHDR && request->capMode == DIZ_CAPMODE_REAR_BOKEH &&
        glue::param<bool>(request, "hdrtransform_lightup", false)) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "return for rear bokeh lightup scene. Do SDR+2SDR in VimoHdrTransform.");
        return 0;
    }
    if (fbhc::bypass()) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertProcessSDR2HDR bypass");
        return 0;
    }
    fbhc::Stage s;
    if (int r = fbhc::open(request, s); r != 0) return r;
    DIZTraceScope trace("fbHdrConvertProcessSDR2HDR");
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "E, copyUltraHDR: %d", copyUltraHDR ? 1 : 0);
    const int64_t start = getPresentTime();
    UltraHDRInfo* info = request->pSrcUltraHDRInfo;
    // The Ultra HDR copy needs the enable key, the info record and its P010 buffer. The plain run
    // does not look at info, which may then be null.
    if (copyUltraHDR &&
        (!glue::param<bool>(request, "ultra_hdr_enable", false) || info == nullptr || info->p010Image == nullptr)) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "X, ultra hdr is not enable or ptr is null!");
        return -1;
    }
    // Both branches are lvalues of the same type, so source refers to the real slot and not to a
    // copy. That is how replace() below changes the request itself.
    void*& source = copyUltraHDR ? info->p010Image : request->dizInputBuff[0].imageBuffer;
    const int result = fbhc::sdrToHdr(s, source);
    fbhc::releaseRgba(request, *s.instance);
    // The records are released by hand at this point because the destructor would run after the
    // library handle has been closed.
    fbHdrConvertReleaseInputParam(request, s.in);
    fbHdrConvertReleaseOutputParam(s.out);
    if (result == 0) s.replace(source);
    // The P010 run leaves the handle open so that the plain run can still use it, so the P010 run
    // has to come first. The plain run closes it even when its conversion failed.
    if (!copyUltraHDR) fbHdrConvertUninit(request);
    fbhc::timeLine("fbHdrConvertProcessSDR2HDR", start);
    return result;
}

}  // namespace android
