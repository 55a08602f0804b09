// Text dumps of the version-2 HDR run.
#include "hdr/v2/VimoHdrV2Debug.h"

#include <cstdio>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZValueText.h"
#include "hdr/VimoHdrDebug.h"

namespace android {

// The view's param, engine and denoise pointers default to null and are dereferenced here
// untested, so the caller must set all three. Request values come from param and tuned values from
// engine, which is why the two alternate line by line.
std::string hdrV2ParamDumpText(const HdrV2DumpView& v) {
    std::string out;
    const hdr_param_v2_t& p = *v.param;
    const HdrEngineParamV4& e = *v.engine;
    hdrAppendFaceDump(out, v.faces);
    hdrLine(out, "========== HDR Parameters Start ==========");
    hdrLine(out, "i32ToneLength        : %d", e.i32ToneLength);
    hdrLine(out, "Width                : %d", p.width);
    hdrLine(out, "Height               : %d", p.height);
    hdrLine(out, "format               : %u", p.format);
    hdrLine(out, "i32Brightness        : %d", e.i32Brightness);
    hdrLine(out, "i32Saturation        : %d", e.i32Saturation);
    hdrLine(out, "i32Contrast        : %d", e.i32Contrast);
    hdrLine(out, "i32EnableFD          : %d", e.i32EnableFD);
    hdrLine(out, "i32SceneType         : %d", e.i32SceneType);
    hdrLine(out, "i32SceneRatio        : %d", e.i32SceneRatio);
    hdrLine(out, "cameraMode        : %d", v.cameraMode);
    hdrLine(out, "inputMode            : %d", kHdrV2InputMode);
    hdrLine(out, "lux                  : %f", static_cast<double>(p.luxIndex));
    hdrLine(out, "hdrscop              : %d", p.hdrScope);
    for (int i = 0; i < kHdrV4Frames; ++i) hdrLine(out, "EV[%d]                : %d", i, p.m_EV[i]);
    hdrLine(out, "========== HDR Parameters End ==========");
    out += '\n';
    hdrLine(out, "========== Denoise Parameters Start ==========");
    // Printed as a constant 1: no field of the view is consulted for this line.
    hdrLine(out, "bEnableDenoise       : %d", 1);
    hdrAppendDenoiseDump(out, p.iso, *v.denoise, v.version);
    return out;
}

// Mode w+ empties an existing file, so two dumps with the same timeText leave only the later one.
// The path is cut to 255 characters if timeText is too long for the buffer.
int hdrV2WriteParamDump(const HdrV2DumpView& view, const std::string& timeText) {
    char path[256];
    snprintf(path, sizeof(path), "%shdr_parmas_dump_%s.txt", kHdrV2DumpFolder, timeText.c_str());
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_HDR, "open %s failed.", path);
        return -1;
    }
    // The text is built after the open, so a folder that cannot be written costs no formatting
    // work.
    const std::string text = hdrV2ParamDumpText(view);
    // A short write gives -1 like a failed open, but the partial file stays on disk. The file is
    // closed before either result is returned.
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    std::fclose(f);
    return ok ? 0 : -1;
}

// Reports the same run values as hdrV2ParamDumpText in the layout of the error record. Here
// version and faces go into the head, whereas the parameter dump passes version to its denoise
// section. The same three pointers must be set.
std::string hdrV2ErrorParameterText(const HdrV2DumpView& v) {
    using DIZDump::printfParams;
    const hdr_param_v2_t& p = *v.param;
    const HdrEngineParamV4& e = *v.engine;
    std::string out = hdrErrorTextHead(v.version, v.faces, "rcFace       ");
    // printfParams takes an address and a count, so this value is given a local to point at; every
    // call below passes a count of 1.
    const int inputMode = kHdrV2InputMode;
    printfParams(out, "i32ToneLength", &e.i32ToneLength, 1);
    printfParams(out, "Width         ", &p.width, 1);
    printfParams(out, "Height        ", &p.height, 1);
    printfParams(out, "format        ", &p.format, 1);
    printfParams(out, "i32Brightness ", &e.i32Brightness, 1);
    printfParams(out, "i32Saturation ", &e.i32Saturation, 1);
    printfParams(out, "i32Contrast   ", &e.i32Contrast, 1);
    printfParams(out, "i32EnableFD   ", &e.i32EnableFD, 1);
    printfParams(out, "i32SceneType  ", &e.i32SceneType, 1);
    printfParams(out, "i32SceneRatio ", &e.i32SceneRatio, 1);
    printfParams(out, "cameraMode    ", &v.cameraMode, 1);
    printfParams(out, "inputMode     ", &inputMode, 1);
    printfParams(out, "lux           ", &p.luxIndex, 1);
    printfParams(out, "hdrscop       ", &p.hdrScope, 1);
    const char* evLabels[] = {"EV[0]         ", "EV[1]         ", "EV[2]         ", "EV[3]         ", "EV[4]         "};
    // The bound must stay equal to the number of labels above, since i indexes both evLabels and
    // m_EV.
    for (int i = 0; i < 5; ++i) printfParams(out, evLabels[i], &p.m_EV[i], 1);
    hdrAppendErrorDenoise(out, p.iso, *v.denoise, true);
    return out;
}

}  // namespace android
