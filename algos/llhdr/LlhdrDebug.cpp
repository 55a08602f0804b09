// Debug layer of the low-light HDR runs.
#include "llhdr/LlhdrDebug.h"

#include <cutils/properties.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZValueText.h"
#include "hdr/VimoHdrDebug.h"

namespace android {

namespace {

constexpr int kSentinel = 10000;
constexpr int kEvSentinel = 1000;
constexpr const char* kAppDumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump/";

// A debug property as text, its default when not set (nothing is read unless debug properties
// are allowed).
std::string property(const char* name, const char* def) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get(name, value, def) <= 0) return def;
    return value;
}

int propertyInt(const char* name, const char* def) { return std::atoi(property(name, def).c_str()); }
float propertyFloat(const char* name, const char* def) { return static_cast<float>(std::atof(property(name, def).c_str())); }

void setUnless(int32_t& field, const char* name) {
    const int v = propertyInt(name, "10000");
    if (v != kSentinel) field = v;
}

// "<label padded to 26> : <value>" and a newline.
void valueLine(std::string& out, const char* label, const char* format, ...) __attribute__((format(printf, 3, 4)));
void valueLine(std::string& out, const char* label, const char* format, ...) {
    char value[64];
    va_list args;
    va_start(args, format);
    vsnprintf(value, sizeof(value), format, args);
    va_end(args);
    char line[128];
    snprintf(line, sizeof(line), "%-26s : %s\n", label, value);
    out += line;
}

int faceCount(const HdrFaceInfo& f) {
    return f.nFace < 0 ? 0 : (f.nFace > kLlhdrMaxFaces ? kLlhdrMaxFaces : f.nFace);
}

}  // namespace

int llhdrDebugLevel() {
    if (DIZDump::isDumpPropEnable()) return 1;
    return g_PropEnableFlag ? propertyInt("persist.camera.asllhdr.debug", "0") : 0;
}

std::string llhdrDumpFolder(int version) {
    return version == 1 ? DIZDump::getDumpPath() + "hdrdump/" : std::string(kAppDumpFolder);
}

void llhdrSimulateCapture(llhdr_param_t& p) {
    const int iso = propertyInt("persist.camera.llhdr.iso", "10000");
    if (iso >= 101) p.iso = iso;
    const int ev0 = propertyInt("persist.camera.llhdr.ev0", "10000");
    if (ev0 != kEvSentinel) p.m_EV[0] = p.m_EV[2] = p.m_EV[4] = ev0;
    const int ev1 = propertyInt("persist.camera.llhdr.ev1", "10000");
    if (ev1 != kEvSentinel) p.m_EV[1] = ev1;
    const int ev2 = propertyInt("persist.camera.llhdr.ev2", "10000");
    if (ev2 != kEvSentinel) p.m_EV[3] = ev2;
    const float drc = propertyFloat("persist.camera.llhdr.drc", "10000");
    if (drc > 0) p.drcGain = drc;
    const float isp = propertyFloat("persist.camera.llhdr.ispgain", "0");
    if (isp > 0) p.ispGain = isp;
    DIZ_LOGI(ALGO_HDR, "hdr simulation input, ISO:%d, ev:[%d,%d,%d,%d,%d],drc:%f,ispgain:%f", p.iso, p.m_EV[0], p.m_EV[1],
             p.m_EV[2], p.m_EV[3], p.m_EV[4], static_cast<double>(p.drcGain), static_cast<double>(p.ispGain));
}

void llhdrSimulateFaces(HdrFaceInfo& faces, int32_t& imageOrientation) {
    faces.nFace = 0;
    if (faces.rcFace == nullptr || faces.lFaceOrient == nullptr) return;
    const int orient = propertyInt("persist.camera.llhdr.faceorient", "10000");
    if (orient != kSentinel) {
        faces.nFace = 1;
        faces.lFaceOrient[0] = orient;
        imageOrientation = orient;
    }
    setUnless(faces.rcFace[0].bottom, "persist.camera.llhdr.facebottom");
    setUnless(faces.rcFace[0].top, "persist.camera.llhdr.facetop");
    setUnless(faces.rcFace[0].left, "persist.camera.llhdr.faceleft");
    setUnless(faces.rcFace[0].right, "persist.camera.llhdr.faceright");
}

void llhdrApplyTuningOverrides(LlhdrEngineParam& e) {
    setUnless(e.i32Intensity, "persist.camera.llhdr.intensity ");
    setUnless(e.i32LightIntensity, "persist.camera.llhdr.lintensity ");
    setUnless(e.i32SharpenIntensity, "persist.camera.llhdr.sintensity");
    setUnless(e.i32Saturation, "persist.camera.llhdr.saturation");
    setUnless(e.i32YReprocIntensity, "persist.camera.llhdr.yintensity");
    setUnless(e.i32UVReprocIntensity, "persist.camera.llhdr.uvintensity");
}

std::string llhdrParamText(const LlhdrDumpView& v) {
    const llhdr_param_t& p = *v.param;
    const LlhdrEngineParam& e = *v.engine;
    const HdrFaceInfo& f = e.faceInfo;
    std::string out = "========== Face Info Start ==========\n";
    valueLine(out, "nFace", "%d", f.nFace);
    for (int i = 0; i < faceCount(f) && f.rcFace != nullptr && f.lFaceOrient != nullptr; ++i) {
        char label[32];
        snprintf(label, sizeof(label), "rcFace[%d].left", i);
        valueLine(out, label, "%d", f.rcFace[i].left);
        snprintf(label, sizeof(label), "rcFace[%d].top", i);
        valueLine(out, label, "%d", f.rcFace[i].top);
        snprintf(label, sizeof(label), "rcFace[%d].right", i);
        valueLine(out, label, "%d", f.rcFace[i].right);
        snprintf(label, sizeof(label), "rcFace[%d].bottom", i);
        valueLine(out, label, "%d", f.rcFace[i].bottom);
        snprintf(label, sizeof(label), "lFaceOrient[%d]", i);
        valueLine(out, label, "%d", f.lFaceOrient[i]);
    }
    out += "========== Face Info End ==========\n\n";
    out += "========== LLHDR Parameters Start ==========\n";
    valueLine(out, "i32Intensity", "%d", e.i32Intensity);
    valueLine(out, "i32LightIntensity", "%d", e.i32LightIntensity);
    valueLine(out, "i32Saturation", "%d", e.i32Saturation);
    valueLine(out, "i32SharpenIntensity", "%d", e.i32SharpenIntensity);
    valueLine(out, "i32YReprocIntensity", "%d", e.i32YReprocIntensity);
    valueLine(out, "i32UVReprocIntensity", "%d", e.i32UVReprocIntensity);
    valueLine(out, "bEnableFDInside", "%ld", static_cast<long>(e.bEnableFDInside));
    valueLine(out, "nCamreaType", "%d", v.cameraType);
    valueLine(out, "nISO", "%d", v.iso);
    if (v.version != 1) valueLine(out, "hdrscop", "%d", p.hdrScope);
    const int evs = v.version == 1 ? 5 : kLlhdrMaxEv;
    for (int i = 0; i < evs; ++i) {
        char label[16];
        snprintf(label, sizeof(label), "EV[%d]", i);
        valueLine(out, label, "%d", p.m_EV[i]);
    }
    valueLine(out, "drcGain", "%f", static_cast<double>(p.drcGain));
    valueLine(out, "ispGain", "%f", static_cast<double>(p.ispGain));
    valueLine(out, "imgOri", "%d", v.imageOrientation);
    valueLine(out, "originEv0Value", "%d", p.originEv0Value);
    valueLine(out, "lux", "%f", static_cast<double>(p.luxIndex));
    valueLine(out, "hdrscop", "%d", p.hdrScope);
    out += "========== LLHDR Parameters End ==========\n\n";
    out += "SDK Version : ";
    out += v.sdkVersion != nullptr ? v.sdkVersion : "";
    return out;
}

void llhdrWriteParamText(const LlhdrDumpView& view, const std::string& timeName) {
    char path[256];
    snprintf(path, sizeof(path), "%sllhdr_params_dump_%s.txt", llhdrDumpFolder(view.version).c_str(), timeName.c_str());
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) return;
    const std::string text = llhdrParamText(view);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string llhdrErrorParameterText(const LlhdrDumpView& v) {
    using DIZDump::printfParams;
    const llhdr_param_t& p = *v.param;
    const LlhdrEngineParam& e = *v.engine;
    std::string out = "SDK Version";
    out += v.sdkVersion != nullptr ? v.sdkVersion : "";
    out += "\n========== Face Info Start ==========\n";
    static const char* const kV1Faces[6] = {"cnt              ", "rcFace.left      ", "rcFace.top       ",
                                            "rcFace.right     ", "rcFace.bottom    ", "lFaceOrient      "};
    static const char* const kV2Faces[6] = {"rcFace       ", "rcFace.left  ", "rcFace.top   ",
                                            "rcFace.right ", "rcFace.bottom", "lFaceOrient  "};
    hdrAppendErrorFaces(out, &e.faceInfo, v.version == 1 ? kV1Faces : kV2Faces);
    out += "========== LLHDR Parameters Start ==========\n";
    const long fdInside = static_cast<long>(e.bEnableFDInside);
    printfParams(out, "i32Intensity        ", &e.i32Intensity, 1);
    printfParams(out, "i32LightIntensity   ", &e.i32LightIntensity, 1);
    printfParams(out, "i32Saturation       ", &e.i32Saturation, 1);
    printfParams(out, "i32SharpenIntensity ", &e.i32SharpenIntensity, 1);
    printfParams(out, "i32YReprocIntensity ", &e.i32YReprocIntensity, 1);
    printfParams(out, "i32UVReprocIntensity", &e.i32UVReprocIntensity, 1);
    printfParams(out, "bEnableFDInside     ", &fdInside, 1);
    printfParams(out, "nCamreaType         ", &v.cameraType, 1);
    printfParams(out, "nISO                ", &v.iso, 1);
    static const char* const kEv[5] = {"EV[0]               ", "EV[1]               ", "EV[2]               ",
                                       "EV[3]               ", "EV[4]               "};
    for (int i = 0; i < 5; ++i) printfParams(out, kEv[i], &p.m_EV[i], 1);
    printfParams(out, "drcGain             ", &p.drcGain, 1);
    printfParams(out, "ispGain             ", &p.ispGain, 1);
    printfParams(out, "imgOri              ", &v.imageOrientation, 1);
    printfParams(out, "originEv0Value      ", &p.originEv0Value, 1);
    printfParams(out, "lux                 ", &p.luxIndex, 1);
    printfParams(out, "hdrscop             ", &p.hdrScope, 1);
    out += "========== LLHDR Parameters End ==========\n\n";
    return out;
}

}  // namespace android
