// The HDR transform's parameter text dump and the release of a run's records and buffers.
#include <cstdio>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "hdrtransform/VimoHdrTransform.h"

namespace android {

namespace {

// One formatted piece, cut after 255 characters as the line buffer holds them.
template <typename... A>
void piece(FILE* f, const char* format, A... args) {
    // The formatted text is zero-terminated inside the 256 bytes even when it is cut, so fputs
    // stops within the array. A cut also loses the newline at the end of the format, and the next
    // piece then continues on the same line.
    char line[256];
    std::snprintf(line, sizeof(line), format, args...);
    std::fputs(line, f);
}

// Separators depend on the position: every value is followed by a space, then by a comma, or by a
// newline after the last one, so {3, 7} prints "3 ,7 ". A null table counts as empty and leaves
// the label alone, without a newline. Values bypass piece, so a long table is not cut at 255
// characters.
void ints(FILE* f, const char* label, const int32_t* values, int n) {
    piece(f, "%s", label);
    if (values == nullptr) n = 0;
    for (int i = 0; i < n; ++i) {
        std::fprintf(f, "%d ", values[i]);
        std::fputs(i + 1 < n ? "," : "\n", f);
    }
}

// Unlike ints, this has no null check: callers test the pointer first, and the array must hold at
// least n values.
void floats(FILE* f, const char* label, const float* values, int n) {
    piece(f, "%s", label);
    for (int i = 0; i < n; ++i) {
        std::fprintf(f, "%f ", static_cast<double>(values[i]));
        std::fputs(i + 1 < n ? "," : "\n", f);
    }
}

void summary(FILE* f, const HdrTransformMetadataHDR& m) {
    piece(f, "FrameIdx: %d\n", m.FrameIdx);
    piece(f, "EV: %d\n", m.EV);
    piece(f, "LuxIndex: %d\n", m.LuxIndex);
    piece(f, "ExpIndex: %d\n", m.ExpIndex);
    piece(f, "HRCameraMode: %d\n", m.HRCameraMode);
    piece(f, "SceneMode: %d\n", m.SceneMode);
    piece(f, "IsZoomMode: %d\n", m.IsZoomMode);
    // Every format here must hold exactly one floating-point conversion, because the loop below
    // passes piece one double for each entry.
    const std::pair<const char*, float> values[] = {
        {"TotoalGain: %.3f\n", m.TotoalGain},       {"SensorGain: %.3f\n", m.SensorGain},
        {"ISPGain: %.3f\n", m.ISPGain},             {"ISO: %.3f\n", m.ISO},
        {"Shutter: %.3f\n", m.Shutter},             {"AdrcGain: %.3f\n", m.AdrcGain},
        {"DarkBoostGain: %.3f\n", m.DarkBoostGain}, {"ZoomFactor: %.3f\n", m.ZoomFactor},
        {"FaceLightRatio: %.3f\n", m.FaceLightRatio}, {"IRRatio: %.3f\n", m.IRRatio},
        {"CCT: %.3f\n", m.CCT}};
    for (const auto& v : values) piece(f, v.first, static_cast<double>(v.second));
    piece(f, "FaceInfos.faceNum: %d\n", m.FaceInfos.faceNum);
}

}  // namespace

namespace hdrtrans {

// The lengths are set before any table exists, and the text dump uses them as loop counts. A table
// stored in these records therefore has to hold kHdrGammaTableSize entries, as the allocation
// functions of the source stage ensure.
RunRecords::RunRecords() {
    in.hlgGammaTableLength = kHdrGammaTableSize;
    in.srgbGammaTableLength = kHdrGammaTableSize;
}

// Frees what the two shared release functions leave alone: the coefficients, the colour matrix and
// the native block. Both functions ignore their request argument, hence the nullptr. A finished
// source run has already called them on these records, so the helpers meet the same members a
// second time. Metadatas[0] is not freed here, as the Summary of the run decides whether that
// record is its own.
RunRecords::~RunRecords() {
    releaseInputParamsMem(nullptr, in);
    releaseOutputParamsMem(nullptr, out);
    deleteTrackedArray(in.imageCoeff, __FILE__, __LINE__);
    deleteTrackedArray(in.ccmData, __FILE__, __LINE__);
    freeNative(out.nativeBlock32, __FILE__, __LINE__);
}

}  // namespace hdrtrans

void hdrTransformSaveParametes(AlgoProcessData* request, HDRTransformProcess_InputParams* in,
                               HDRTransformProcess_OutputParams* out, CallerType caller, std::string suffix,
                               const char* directory) {
    if (request == nullptr || request->pParamsHolder == nullptr || in == nullptr || out == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "param->pParamsHolder is nullptr");
        return;
    }
    char path[256];
    // With dump path "D/", directory "hdr", name "n", 4000 x 3000, a capture caller and suffix
    // "in" this gives "D/hdr/n_rawdump_4000x3000_cap_in.txt". Any other caller is tagged "ref",
    // and a null directory leaves just the slash after the dump path.
    std::snprintf(path, sizeof(path), "%s%s/%s_rawdump_%dx%d_%s_%s.txt", DIZDump::getDumpPath().c_str(),
                  directory != nullptr ? directory : "", hdrtrans::dumpName(request).c_str(), in->width, in->height,
                  caller == CALLER_CAPTURE ? "cap" : "ref", suffix.c_str());
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "saveParametes buf:%s", path);
    // Append mode keeps earlier text: runs that arrive at the same path add their block to the end
    // of one file.
    FILE* f = dizfs::fopen(path, "a");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "open file fail :%s", path);
        return;
    }
    const int featureType = request->pParamsHolder->get<int>("capture_feature_type", 0);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "captureFeatureType: %d", featureType);
    const char* version = DIZAlgoBase_V2::getVersion(kHdrTransformCameraLib);
    // A null version becomes an empty string, since printing a null pointer with %s is undefined.
    piece(f, "HDR transform Algorithm\nVersion: %s\nfeatureType:%d\n", version != nullptr ? version : "",
          featureType);
    piece(f, "renderMode:%d\n", in->renderMode);
    piece(f, "APIType:%d\n", in->APIType);
    piece(f, "FrameNum:%d\n", in->FrameNum);
    piece(f, "tmcModeFlag:%d\n", in->tmcModeFlag);
    piece(f, "GammaEnable:%d\n", in->GammaEnable);
    piece(f, "LutEnable:%d\n", in->LutEnable);
    piece(f, "SharpenEnable:%d\n", in->SharpenEnable);
    piece(f, "kernelSize:%d\n", in->kernelSize);
    piece(f, "sigma:%f\n", static_cast<double>(in->sigma));
    piece(f, "scale:%d\n", in->scale);
    piece(f, "lightUpEnable:%d\n", in->lightUpEnable);
    if (in->imageCoeff != nullptr) floats(f, "imageCoeff:", in->imageCoeff, kHdrLightUpCoeffs);
    if (in->ccmData != nullptr) floats(f, "ccmData:", in->ccmData, kHdrCcmSize);
    piece(f, "hlgGammaTableLength:%d\n", in->hlgGammaTableLength);
    piece(f, "srgbGammaTableLength:%d\n", in->srgbGammaTableLength);
    piece(f, "transTypeFlag:%d\n", in->transTypeFlag);
    ints(f, "hlgGammaTable:", in->hlgGammaTable, in->hlgGammaTableLength);
    // The values come from the destination table of the output record, while the count is the
    // input record's length. This works because both tables are allocated with kHdrGammaTableSize
    // entries.
    ints(f, "srgbGammaTable:", out->srgbDstGammaTable, in->srgbGammaTableLength);
    if (out->aitmGTMCurve != nullptr) floats(f, "aitmGTMCurve:", out->aitmGTMCurve, kHdrToneCurveSize);
    // Reads through the pointer, so the record must still be alive. The source run nulls the entry
    // when it lets go of its summary, and a dump made after that leaves this block out.
    if (in->Metadatas[0] != nullptr) summary(f, *in->Metadatas[0]);
    std::fclose(f);
}

// Covers only the tables, the lookup data and the linear image. imageCoeff and ccmData stay valid
// until the RunRecords destructor frees them.
void releaseInputParamsMem(AlgoProcessData*, HDRTransformProcess_InputParams& in) {
    hdrtrans::deleteTrackedArray(in.hlgGammaTable, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(in.srgbGammaTable, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(in.lutData, __FILE__, __LINE__);
    hdrtrans::deleteTracked(in.linearImage, __FILE__, __LINE__);
}

// The release calls mirror the allocations: the mask record comes from newTracked, while the
// tables and the curve come from the native allocator. Only the Image record of the mask goes
// here, not the hardware buffer behind it.
void releaseOutputParamsMem(AlgoProcessData*, HDRTransformProcess_OutputParams& out) {
    hdrtrans::deleteTracked(out.gainMask, __FILE__, __LINE__);
    hdrtrans::freeNative(out.hlgDstGammaTable, __FILE__, __LINE__);
    hdrtrans::freeNative(out.srgbDstGammaTable, __FILE__, __LINE__);
    hdrtrans::freeNative(out.aitmGTMCurve, __FILE__, __LINE__);
}

// Settles who owns the output buffer at the end of a run. With result 0 and a request, it takes
// the place of the first input buffer and belongs to the request, so the caller must not release
// it. In the other cases, including result 0 without a request, it is released here.
void releaseProcessResources(int result, AlgoProcessData* request, void* outputBuffer, InputImage& images,
                             void* gainmaskBuffer, HDRTransformProcess_InputParams& in,
                             HDRTransformProcess_OutputParams& out) {
    if (result == 0 && request != nullptr) {
        // The reference makes the assignment below reach the request itself. The old buffer is
        // released first, because its address is lost once the slot is overwritten.
        void*& slot = request->dizInputBuff[0].imageBuffer;
        if (slot != nullptr) DIZMemTrace::HardwareBuff::release(slot, __FILE__, __LINE__);
        slot = outputBuffer;
    } else {
        if (outputBuffer != nullptr) DIZMemTrace::HardwareBuff::release(outputBuffer, __FILE__, __LINE__);
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "release process output buffer, ret = %d", result);
    }
    hdrtrans::deleteTrackedArray(images.image, __FILE__, __LINE__);
    if (gainmaskBuffer != nullptr) {
        DIZMemTrace::HardwareBuff::release(gainmaskBuffer, __FILE__, __LINE__);
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "release gainmaskBuffer, ret = %d", result);
    }
    releaseInputParamsMem(request, in);
    releaseOutputParamsMem(request, out);
}

}  // namespace android
