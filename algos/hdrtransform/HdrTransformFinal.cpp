// Final stage (any process type but 72): the request's processed HLG P010 output becomes the sRGB
// NV21 output; the gain map with its fixed metadata and the conversion record for gallery editing
// go to the output's Ultra HDR record. The empty-node property turns the stage into a plain 10-bit
// to 8-bit conversion.
#include <cstdio>
#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFormatConverter.h"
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

// Both P010 format codes are accepted; runFinal turns away every other input format.
bool isP010(uint32_t format) { return format == DIZ_FMT_P010_QC || format == DIZ_FMT_P010; }

void dumpView(const DizBufferPlanes& view, const std::string& name, int64_t stamp, const char* what) {
    char path[512];
    std::snprintf(path, sizeof(path), "%shdrTransformDump/%s_rawdump_%dx%d_%lld_hdrtrans_final_%s.yuv",
                  DIZDump::getDumpPath().c_str(), name.c_str(), view.planes[0].rowStride, view.planes[0].scanline,
                  static_cast<long long>(stamp), what);
    DIZDump::dumpImage(path, view.planes[0].data, view.size);
}

// Converts the request's first input in place: slot is a reference into the request, so assigning
// it swaps the buffer that later users of the request see. If the NV21 buffer cannot be allocated,
// the P010 buffer stays in the slot and is only unlocked.
void bypass(AlgoProcessData* request) {
    void*& slot = request->dizInputBuff[0].imageBuffer;
    DizBufferPlanes p010;
    camDizBufferLockPlanes(slot, &p010, 0x33, -1, stepinput::oneEmptyEntry());
    void* nv21 = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(p010.width, p010.height, 17, &nv21, 0x20003, __FILE__, __LINE__) == 0 &&
        nv21 != nullptr) {
        DizBufferPlanes out;
        camDizBufferLockPlanes(nv21, &out, 0x30, -1, stepinput::oneEmptyEntry());
        DIZ_LOGI(ALGO_INTERFACE, "nv12 stride %d, scanline %d", out.planes[0].rowStride, out.planes[0].scanline);
        // Strides and scanlines of both buffers are passed separately, because the new buffer's
        // padding need not match that of the P010 one.
        DIZFormatConverter::p010MSB2NV21(p010.planes[0].data, out.planes[0].data, static_cast<int>(p010.width),
                                         static_cast<int>(p010.height), static_cast<int>(p010.planes[0].rowStride),
                                         static_cast<int>(p010.planes[0].scanline),
                                         static_cast<int>(out.planes[0].rowStride),
                                         static_cast<int>(out.planes[0].scanline));
        // The P010 planes are the source of the conversion, so unlocking and releasing wait until
        // it is done. The slot is then pointed at the NV21 buffer at once, so the request is not
        // left naming a released one.
        camDizBufferUnlock(slot, nullptr, stepinput::oneEmptyEntry());
        DIZMemTrace::HardwareBuff::release(slot, __FILE__, __LINE__);
        slot = nv21;
        camDizBufferUnlock(nv21, nullptr, stepinput::oneEmptyEntry());
    } else {
        camDizBufferUnlock(slot, nullptr, stepinput::oneEmptyEntry());
    }
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "convert 8bit during bypass hdrTransform");
}

// The conversion record of a successful run, replacing (and releasing) an earlier one.
bool keepTransformData(AlgoProcessData* request, UltraHDRInfo& info, const HDRTransformProcess_InputParams& in,
                       const HdrTransformMetadataHDR& s) {
    // Allocated before info is touched, so a failure leaves the earlier record in place. runFinal
    // then logs the failure and keeps the status of the run.
    HdrTransformData* d = hdrtrans::newTracked<HdrTransformData>(__FILE__, __LINE__);
    if (d == nullptr) return false;
    d->version = 1.2f;
    d->tmcMode = in.tmcModeFlag;
    d->cameraMode = s.HRCameraMode;
    d->luxIndex = s.LuxIndex;
    d->faceLumaRatio = s.FaceLightRatio;
    d->faceNum = s.FaceInfos.faceNum;
    d->zoomFactor = s.ZoomFactor;
    d->GammaEnable = in.GammaEnable;
    // The tables are copied, not referenced, because the record stays with the request while the
    // run's own tables are given back at the end of runFinal. The sizes are those of the
    // destination arrays, so the source tables must be at least as long.
    std::memcpy(d->hlgGammaTable, in.hlgGammaTable, sizeof(d->hlgGammaTable));
    std::memcpy(d->srgbGammaTable, in.srgbGammaTable, sizeof(d->srgbGammaTable));
    d->sharpenEnable = in.SharpenEnable;
    d->sharpenRadius = in.kernelSize;
    d->sharpenSigma = in.sigma;
    d->LutEnable = in.LutEnable;
    // The identity goes in first, so the record holds a usable 3x3 matrix when wantsColourMatrix
    // declines and colourMatrix is not called.
    static constexpr float kIdentity[kHdrCcmSize] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(d->ccmData, kIdentity, sizeof(kIdentity));
    if (hdrtrans::wantsColourMatrix(request))
        hdrtrans::colourMatrix("HDR_TRANSFORM_INVERSE_CCM", hdrtrans::sensorName(), d->ccmData);
    d->lightUpEnable = in.lightUpEnable;
    // runFinal sets the flag and the coefficient pointer from separate sources, so the flag alone
    // does not prove that there is anything to copy.
    if (in.lightUpEnable != 0 && in.imageCoeff != nullptr)
        std::memcpy(d->imageCoeff, in.imageCoeff, sizeof(d->imageCoeff));
    // The earlier record is dropped only now, when its replacement is completely filled.
    dizrec::deleteTrackedRaw(info.pTracked64, __LINE__);
    info.pHdrTransformData = d;
    const float* c = d->ccmData;
    const float* k = d->imageCoeff;
    DIZ_LOGI(ALGO_HDR_TRANSFORM,
             "pHdrTransformData for gallery edit, tmcMode: %d, cameraMode: %d, luxIndex: %d, faceLumaRatio: %f, "
             "faceNum: %d, zoomFactor: %f, sharpenEnable: %d, sharpenRadius: %d, sharpenSigma: %f, LutEnable: %d, "
             "lightUpEnable:%d, GammaEnable: %d, hlgGammaTable[0]: %d, hlgGammaTable[100]: %d, hlgGammaTable[256]: "
             "%d, srgbGammaTable[0]: %d, srgbGammaTable[100]: %d, srgbGammaTable[256]: %d, ccmData[0]: %f, "
             "ccmData[1]: %f, ccmData[2]: %f, ccmData[3]: %f, ccmData[4]: %f, ccmData[5]: %f, ccmData[6]: %f, "
             "ccmData[7]: %f, ccmData[8]: %f, imageCoeff: [%f, %f, %f, %f, %f]",
             d->tmcMode, d->cameraMode, d->luxIndex, static_cast<double>(d->faceLumaRatio), d->faceNum,
             static_cast<double>(d->zoomFactor), d->sharpenEnable, d->sharpenRadius,
             static_cast<double>(d->sharpenSigma), d->LutEnable, d->lightUpEnable, d->GammaEnable,
             d->hlgGammaTable[0], d->hlgGammaTable[100], d->hlgGammaTable[256], d->srgbGammaTable[0],
             d->srgbGammaTable[100], d->srgbGammaTable[256], static_cast<double>(c[0]), static_cast<double>(c[1]),
             static_cast<double>(c[2]), static_cast<double>(c[3]), static_cast<double>(c[4]),
             static_cast<double>(c[5]), static_cast<double>(c[6]), static_cast<double>(c[7]),
             static_cast<double>(c[8]), static_cast<double>(k[0]), static_cast<double>(k[1]),
             static_cast<double>(k[2]), static_cast<double>(k[3]), static_cast<double>(k[4]));
    return true;
}

// Checks the request, prepares the input and output images, fills the run's parameters, tables and
// gain mask, runs the transform, then hands over the results and cleans up. After b is set up, an
// error exit must go through fail; a plain return would skip releaseProcessResources.
int runFinal(AlgoProcessData* request, bool bypassFlag, const std::string& name) {
    hdrtrans::RunRecords rec;
    HDRTransformProcess_InputParams& in = rec.in;
    HDRTransformProcess_OutputParams& out = rec.out;
    StageBuffers b;
    // Every failure from here on keeps the P010 output and gives back what the run allocated.
    auto fail = [&](int status) {
        releaseProcessResources(status, request, b.output, b.images, b.mask, in, out);
        // releaseProcessResources has already dealt with both buffers, so b must stop naming them.
        // The end of a normal run clears them for the same reason.
        b.output = b.mask = nullptr;
        return status;
    };
    void* input = request->dizInputBuff[0].imageBuffer;
    DizBufferPlanes inView, outView, maskView;
    hdrtrans::lockedView(input, inView, 0x30);
    // The ultra_hdr_enable flag and the format must both fit; a request with the flag off ends
    // here with the same message even if its input is P010.
    if (!glue::param<bool>(request, "ultra_hdr_enable", false) || !isP010(inView.format)) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "input buffer is not P010,return error!");
        return fail(-1);
    }
    // Placed after the format check, because bypass assumes P010 input, and before the record and
    // metadata checks, because it needs neither.
    if (bypassFlag) {
        bypass(request);
        return 0;
    }
    UltraHDRInfo* info = request->pUltraHDRInfo;
    if (info == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pUltraHDRInfo is null!");
        return fail(-1);
    }
    camera_metadata* meta = request->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "metaAddr is Null!!");
        return fail(-1);
    }
    const bool dump = hdrtrans::debugProperty("persist.camera.hdrtrans.debug") != 0;
    if (dump) dumpView(inView, name, request->identity, "in_p010");
    if (!b.newInput(input)) return fail(-1);
    if (pHDRTransform->prepareImage(&inView, &b.images.image[0], request, 0) != 0) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "prepareImage failed!");
        return fail(-1);
    }
    pHDRTransform->printfImage(&b.images.image[0]);
    if (DIZMemTrace::HardwareBuff::allocate(inView.width, inView.height, 17, &b.output, 0x20003, __FILE__,
                                            __LINE__) != 0 ||
        b.output == nullptr) {
        // Ensures that fail passes on a null output, whatever a failed allocation left in the
        // variable.
        b.output = nullptr;
        return fail(-1);
    }
    Image outImage{};
    hdrtrans::lockedView(b.output, outView, 0x30);
    // Stores the buffer handle itself in the image, that is, the bytes of the pointer and not the
    // content of the buffer.
    std::memcpy(outImage.reserved160, &b.output, sizeof(b.output));
    if (pHDRTransform->prepareImage(&outView, &outImage, request, 0) != 0) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "prepare output error, bufferPlanes: %p image: %p", static_cast<void*>(&outView),
                 static_cast<void*>(&outImage));
        return fail(-1);
    }
    const bool master = hdrtrans::masterMode(request);
    // in.timeStamp needs a terminated character array, so the name is copied with a closing zero:
    // a name of 20 characters gives 21 entries. The vector must outlive every use of in, including
    // the dumps and the final release.
    std::vector<char> stamp(name.begin(), name.end());
    stamp.push_back('\0');
    in.FrameNum = 1;
    in.tmcModeFlag = glue::param<int>(request, "sunsetStatus", 0);
    in.scale = 2;
    // Kernel size and sigma are defaults; the two jsonFirst calls below receive their addresses
    // and can replace them for the current sensor.
    in.kernelSize = 3;
    in.sigma = 3.0f;
    // Master mode uses the LUT and sharpening without gamma; any other mode uses gamma alone. With
    // master true the three switches are 1, 1, 0, otherwise 0, 0, 1.
    in.LutEnable = master ? 1 : 0;
    in.SharpenEnable = master ? 1 : 0;
    in.GammaEnable = master ? 0 : 1;
    in.width = static_cast<int32_t>(inView.width);
    in.height = static_cast<int32_t>(inView.height);
    in.inputNativeHandle = camDizBufferGetHandle(input, stepinput::oneEmptyEntry());
    in.lightUpEnable = glue::param<bool>(request, "hdrtransform_lightup", false) ? 1 : 0;
    in.timeStamp = stamp.data();
    in.imageCoeff = hdrtrans::lightUpCoefficients(request);
    // Must precede the sensorName call: the name is read from this request first, then used for
    // the JSON lookups here and for the inverse matrix in keepTransformData.
    hdrtrans::readSensorName(request, meta);
    const std::string sensor = hdrtrans::sensorName();
    hdrtrans::jsonFirst("MASTER_MODE_SHARPENING_KERNEL_SIZE", sensor, &in.kernelSize);
    hdrtrans::jsonFirst("MASTER_MODE_SHARPENING_SIGMA", sensor, &in.sigma);
    if (!hdrtrans::allocateSourceTables(in, hdrtrans::wantsColourMatrix(request))) return fail(-1);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "KEY_SUNSETSTATUS: %d, inputParams.tmcModeFlag: %d",
             glue::param<int>(request, "sunsetStatus", 0), in.tmcModeFlag);
    hdrtrans::Summary summary;
    if (!hdrtrans::takeSummary(request, 0, dump, true, summary))
        return fail(-1);
    // Borrowed from summary, which keeps the ownership. The same record also feeds the gamma
    // selection and keepTransformData, so summary may be released only after both.
    in.Metadatas[0] = summary.record;
    if (int s = b.prepareGainMask(*pHDRTransform, request, in, out, maskView, stepinput::oneEmptyEntry()); s != 0) return fail(s);
    out.outputNativeHandle = camDizBufferGetHandle(b.output, stepinput::oneEmptyEntry());
    if (!hdrtrans::allocateDestinationTables(out)) return fail(-1);
    hdrtrans::GammaRules rules;
    // With this flag set, fillGammaTables does not copy the gamma found in the metadata tag and
    // takes the HLG table from a preset.
    rules.ignoreIsp = glue::param<bool>(request, "is_b2yhdr_failed", false);
    hdrtrans::fillGammaTables(request, meta, *summary.record, rules, in.hlgGammaTable, in.srgbGammaTable);
    hdrtrans::logInputRecord(in);

    // A failed run does not return here, since the summary and the buffers have to be given back
    // for any status. Only the conversion record depends on the status being 0.
    const int r = pHDRTransform->processImage(&b.images, &outImage, &in, &out, nullptr, TIME_PROCESS_NONE);
    if (r == 0 && !keepTransformData(request, *info, in, *summary.record))
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pHdrTransformData allocate failed!");
    summary.release();
    // The pointer would dangle after the release above, and in is still passed to the parameter
    // dumps and to releaseProcessResources.
    in.Metadatas[0] = nullptr;
    if (dump) {
        dumpView(outView, name, request->identity, "out_nv21");
        hdrTransformSaveParametes(request, &in, &out, CALLER_CAPTURE, "hlg_to_srgb_nv21", "hdrTransformDump");
        hdrTransformSaveParametes(request, &in, &out, CALLER_CAPTURE, "hlg_to_srgb_nv21", "odtdump");
    }
    // Reads the pixels of the gain mask, so it has to come before releaseProcessResources gives
    // the mask back.
    hdrtrans::handOverGainMap(*info, *out.gainMask, true, dump, name, "final");
    releaseProcessResources(r, request, b.output, b.images, b.mask, in, out);
    b.output = b.mask = nullptr;
    return r;
}

}  // namespace

// Returns 22 for a null request, -1 when the transform object does not exist, and otherwise the
// status of runFinal. Both checks come before dumpName and runFinal, which use the request and the
// transform object.
int hdrTransformProcessFinal(AlgoProcessData* request) {
    const bool bypassFlag = hdrtrans::debugProperty("persist.camera.hdrtrans.emptynode") != 0;
    if (request == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "Input param is null!");
        return 22;
    }
    if (pHDRTransform == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pHDRTransform is null!");
        return -1;
    }
    DIZTraceScope trace("HDRTransformProcess");
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "hdrTransformProcessFinal E");
    const std::string name = hdrtrans::dumpName(request);
    // The lambda captures locals by reference and its result is returned from this call, so they
    // are alive while it runs.
    const int r = hdrtrans::withCaptureHandle(request, [&] { return runFinal(request, bypassFlag, name); });
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "hdrTransformProcessFinal X");
    return r;
}

}  // namespace android
