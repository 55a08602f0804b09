// Source stage (process type 72): the Ultra HDR source's HLG P010 image becomes the sRGB NV21 image
// and the gain map of the JPEG-R pair; the untouched P010 is kept when "ultra_hdr_enable" is set.
#include <cstdio>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZCodecs.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "glue/DIZGlueCommon.h"
#include "hdrtransform/HdrTransformGainMap.h"
#include "hdrtransform/HdrTransformGamma.h"
#include "hdrtransform/HdrTransformRun.h"
#include "hdrtransform/HdrTransformStage.h"
#include "hdrtransform/VimoHdrTransform.h"
#include "DIZStepInputs.h"

namespace android {

namespace {

using hdrtrans::StageBuffers;

// The size in the file name is the row stride and scanline of the first plane, not the image size,
// because that is the layout of the bytes written. The dump is one run of view.size bytes from the
// first plane's address.
void dumpView(const DizBufferPlanes& view, const std::string& name, int64_t stamp, const char* what) {
    char path[512];
    std::snprintf(path, sizeof(path), "%shdrTransformDump/%s_rawdump_%dx%d_%lld_hdrtrans_src_%s.yuv",
                  DIZDump::getDumpPath().c_str(), name.c_str(), view.planes[0].rowStride, view.planes[0].scanline,
                  static_cast<long long>(stamp), what);
    DIZDump::dumpImage(path, view.planes[0].data, view.size);
}

// Early returns need no cleanup of their own: rec frees the tables and b the hardware buffers it
// still holds. Until processImage has run, p010Image stays with the caller's record; after that it
// is consumed on success and failure alike.
int runSource(AlgoProcessData* request, UltraHDRInfo& info, StageBuffers& b) {
    hdrtrans::RunRecords rec;
    HDRTransformProcess_InputParams& in = rec.in;
    HDRTransformProcess_OutputParams& out = rec.out;
    DizBufferPlanes inView, outView, maskView;
    hdrtrans::lockedView(info.p010Image, inView, 0x30);
    const std::string name = hdrtrans::dumpName(request);
    const bool dump = hdrtrans::debugProperty("persist.camera.hdrtrans.debug") != 0;
    const bool ultra = glue::param<bool>(request, "ultra_hdr_enable", false);
    if (ultra) {
        // The copy is taken up front because the original is released at the end of the run. Until
        // it is handed over, b owns it, so an early return releases it.
        b.copy = DIZUtils::copyHardwareBuffer(info.p010Image, nullptr, false);
        if (dump) dumpView(inView, name, request->identity, "in_p010");
    }
    if (!b.newInput(info.p010Image)) return -1;
    if (pHDRTransform->prepareImage(&inView, &b.images.image[0], request, 0) != 0) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "prepareImage failed!");
        return -1;
    }
    pHDRTransform->printfImage(&b.images.image[0]);
    // An image an earlier run left in the record is released before the record takes the new one.
    if (info.nv21Image != nullptr) DIZMemTrace::HardwareBuff::release(info.nv21Image, __FILE__, __LINE__);
    // Cleared at once, so that a failed allocation below does not leave the record naming a
    // released buffer.
    info.nv21Image = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(inView.width, inView.height, 17, &b.output, 0x20003, __FILE__,
                                            __LINE__) != 0 ||
        b.output == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "nv21Image DIZ_MEM_HARDWARE_ALLOCATE failed!");
        return -1;
    }
    // From here to the end of the run the record and b.output name the same buffer, with b as the
    // owner. If the run returns in between, the caller sees b.output still set and clears the
    // record's pointer.
    info.nv21Image = b.output;
    Image outImage{};
    hdrtrans::lockedView(b.output, outView, 0x30);
    // Stores the buffer's address in the reserved bytes, not its pixels; newInput does the same
    // for the input image.
    std::memcpy(outImage.reserved160, &b.output, sizeof(b.output));
    if (int s = pHDRTransform->prepareImage(&outView, &outImage, request, 0); s != 0) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "prepare output error, bufferPlanes: %p image: %p", static_cast<void*>(&outView),
                 static_cast<void*>(&outImage));
        return s;
    }
    const bool master = hdrtrans::masterMode(request);
    const bool lightUp = glue::param<bool>(request, "hdrtransform_lightup", false);
    in.FrameNum = 1;
    in.tmcModeFlag = glue::param<int>(request, "sunsetStatus", 0);
    in.width = static_cast<int32_t>(inView.width);
    in.height = static_cast<int32_t>(inView.height);
    in.kernelSize = 1;
    in.sigma = 1.0f;
    in.scale = 2;
    in.SharpenEnable = 0;
    // Exactly one of the lookup table and the gamma step is on: master capture modes use the
    // table, the others the gamma.
    in.LutEnable = master ? 1 : 0;
    in.GammaEnable = master ? 0 : 1;
    in.lightUpEnable = lightUp ? 1 : 0;
    // The light-up type needs both the parameter and the rear bokeh mode. With the parameter
    // alone, lightUpEnable is 1 but the type stays HDR_TRANS_HLG_TO_SRGB.
    in.transTypeFlag = lightUp && request->capMode == DIZ_CAPMODE_REAR_BOKEH ? HDR_TRANS_LIGHT_UP : HDR_TRANS_HLG_TO_SRGB;
    in.inputNativeHandle = camDizBufferGetHandle(info.p010Image, hdrtrans::unknownEntry());
    in.imageCoeff = hdrtrans::lightUpCoefficients(request);
    camera_metadata* meta = request->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "metaAddr is Null!");
        return -1;
    }
    // Has to precede allocateSourceTables, whose colour matrix is looked up by the shared sensor
    // name set here.
    hdrtrans::readSensorName(request, meta);
    if (!hdrtrans::allocateSourceTables(in, hdrtrans::wantsColourMatrix(request))) return -1;
    hdrtrans::Summary summary;
    if (!hdrtrans::takeSummary(request, 0, dump, false, summary)) return -1;
    // Borrowed pointer: the Summary keeps the ownership and ends with this scope at the latest.
    in.Metadatas[0] = summary.record;
    hdrtrans::GammaRules rules;
    rules.swapPublished = in.transTypeFlag == HDR_TRANS_LIGHT_UP;
    // Writes into tables allocated above and takes the summary by reference, so both steps must
    // have succeeded first.
    hdrtrans::fillGammaTables(request, meta, *summary.record, rules, in.hlgGammaTable, in.srgbGammaTable);
    hdrtrans::logInputRecord(in);
    // The mask size is derived from in.width and in.height, so those must be set by now. Success
    // also guarantees the out.gainMask that is dereferenced after processing.
    if (int s = b.prepareGainMask(*pHDRTransform, request, in, out, maskView, hdrtrans::unknownEntry()); s != 0) return s;
    out.outputNativeHandle = camDizBufferGetHandle(b.output, hdrtrans::unknownEntry());
    if (!hdrtrans::allocateDestinationTables(out)) return -1;

    // The result is kept rather than returned at once, because the hand-over and the releases
    // below are needed after a failure too.
    const int r = pHDRTransform->processImage(&b.images, &outImage, &in, &out, nullptr, TIME_PROCESS_NONE);
    summary.release();
    // The record may just have been freed, so the entry must not keep its address.
    in.Metadatas[0] = nullptr;
    // Must come before b.mask and the output records are released, since the gain mask record
    // refers to that buffer.
    hdrtrans::handOverGainMap(info, *out.gainMask, false, dump, name, "src");
    int result = 0;
    if (r != 0) {
        DIZMemTrace::HardwareBuff::release(b.output, __FILE__, __LINE__);
        info.nv21Image = nullptr;
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "hdr transform process failed, ret = %d", r);
        result = -1;
    }
    // On success this passes the ownership to info.nv21Image; after a failure the buffer is
    // already released. In both cases the destructor of b must not release it again.
    b.output = nullptr;
    DIZMemTrace::HardwareBuff::release(info.p010Image, __FILE__, __LINE__);
    // Either the untouched copy or null. Without "ultra_hdr_enable" the record has no P010 image
    // left, and a second call of this stage on it would stop at the null check.
    info.p010Image = b.copy;
    b.copy = nullptr;
    hdrtrans::deleteTrackedArray(b.images.image, __FILE__, __LINE__);
    DIZMemTrace::HardwareBuff::release(b.mask, __FILE__, __LINE__);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "release gainmaskBuffer, ret = %d", result);
    // Cleared so that the destructor of b does not release the mask a second time.
    b.mask = nullptr;
    releaseInputParamsMem(request, in);
    releaseOutputParamsMem(request, out);
    // Possible this late because the output buffer now belongs to info; the input view can no
    // longer be dumped, as its buffer has been released.
    if (ultra && dump && result == 0) dumpView(outView, name, request->identity, "out_nv21");
    return result;
}

}  // namespace

// Checks run from the outside in, before anything is allocated. The debug property comes first, so
// with it set even a null request returns 0 and the record stays as it was. A null request gives
// 22, other missing pieces give -1.
int hdrTransformProcessSrc(AlgoProcessData* request) {
    if (hdrtrans::debugProperty("persist.camera.hdrtrans.emptynode") != 0) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "EmptyProcess");
        return 0;
    }
    if (request == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "Input param is null!");
        return 22;
    }
    UltraHDRInfo* info = request->pSrcUltraHDRInfo;
    if (pHDRTransform == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pHDRTransform is null!");
        return -1;
    }
    if (info == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pSrcUltraHDRInfo is null!");
        return -1;
    }
    if (info->p010Image == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pSrcUltraHDRInfo->p010Image is null!");
        return -1;
    }
    DIZTraceScope trace("hdrTransformProcessSrc");
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "hdrTransformProcessSrc E, srcImage p010Image: %p, nv21Image: %p", info->p010Image,
             info->nv21Image);
    const int result = hdrtrans::withCaptureHandle(request, [&] {
        // Declared inside the lambda so that leftover buffers are released before the lambda
        // returns to withCaptureHandle.
        StageBuffers buffers;
        const int r = runSource(request, *info, buffers);
        // After a complete run output is null and the record keeps its new image; it is still set
        // only when the run stopped early.
        if (buffers.output != nullptr) info->nv21Image = nullptr;  // released with the run's buffers
        return r;
    });
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "hdrTransformProcessSrc X");
    return result;
}

}  // namespace android
