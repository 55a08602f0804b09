// Debug overrides and text dumps of the YUV HDR runs.
#include "hdr/VimoHdrDebug.h"
#include "hdr/VimoHdrSupport.h"

#include <cutils/properties.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZValueText.h"

namespace android {

namespace {

constexpr int kEvSentinel = 1000;
constexpr int kSentinel = 10000;

float debugFloat(const char* name) {
    if (!g_PropEnableFlag) return 0.0f;
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(name, value, "0");
    return static_cast<float>(std::atof(value));
}

void setUnless(int32_t& field, const char* name, int sentinel) {
    const int v = hdrDebugInt(name, sentinel);
    if (v != sentinel) field = v;
}

void line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void line(std::string& out, const char* format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    out += buf;
    out += '\n';
}

}  // namespace

int hdrDebugInt(const char* name, int def) {
    if (!g_PropEnableFlag) return def;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(name, value, "") <= 0) return def;
    return std::atoi(value);
}

int hdrDebugLevel() {
    if (DIZDump::isDumpPropEnable()) return kHdrDebugDump;
    return hdrDebugInt("persist.camera.ashdr.debug", 0);
}

void hdrApplySimulation(int32_t& iso, int32_t* ev, int evCount, int32_t& faceNum, float& lux) {
    const int simIso = hdrDebugInt("persist.camera.hdr.iso", 0);
    if (simIso >= 101) iso = simIso;
    const char* evNames[] = {"persist.camera.hdr.ev0", "persist.camera.hdr.ev1", "persist.camera.hdr.ev2",
                             "persist.camera.hdr.ev3"};
    for (int i = 0; i < evCount && i < 4; ++i) setUnless(ev[i], evNames[i], kEvSentinel);
    if (hdrDebugInt("persist.camera.hdr.faceorient", kSentinel) != kSentinel) faceNum = 1;
    const float simLux = debugFloat("persist.camera.hdr.lux");
    if (simLux > 0) lux = simLux;
}

void hdrApplyFaceProperties(HdrFaceInfo& faces) {
    faces.nFace = 0;
    const int orient = hdrDebugInt("persist.camera.hdr.faceorient", kSentinel);
    if (orient == kSentinel || faces.rcFace == nullptr || faces.lFaceOrient == nullptr) return;
    faces.nFace = 1;
    faces.lFaceOrient[0] = orient;
    setUnless(faces.rcFace[0].bottom, "persist.camera.hdr.facebottom", kSentinel);
    setUnless(faces.rcFace[0].top, "persist.camera.hdr.facetop", kSentinel);
    setUnless(faces.rcFace[0].left, "persist.camera.hdr.faceleft", kSentinel);
    setUnless(faces.rcFace[0].right, "persist.camera.hdr.faceright", kSentinel);
}

void hdrApplySceneProperty(HdrEngineParam& engine) { setUnless(engine.i32SceneType, "persist.camera.hdr.scenetype", kEvSentinel); }

void hdrApplyTuningProperties(HdrEngineParam& engine, HdrDenoiseParam& denoise, bool withContrast) {
    setUnless(engine.i32ToneLength, "persist.camera.hdr.tonelenght", kSentinel);
    if (withContrast) setUnless(engine.i32Contrast, "persist.camera.hdr.contrast", kSentinel);
    setUnless(engine.i32Brightness, "persist.camera.hdr.brightness", kSentinel);
    setUnless(engine.i32Saturation, "persist.camera.hdr.saturation", kSentinel);
    setUnless(denoise.i32LuminDenoiseLevel, "persist.camera.hdr.lumadenoiselevel", kSentinel);
    setUnless(denoise.i32ColorDenoiseLevel, "persist.camera.hdr.colordenoiselevel", kSentinel);
    setUnless(denoise.i32SharpLevel, "persist.camera.hdr.sharplevel", kSentinel);
    setUnless(denoise.i32RingNoiseLevel, "persist.camera.hdr.ringnoiselevel", kSentinel);
}

bool hdrInjectFrame(const char* path, void* frame, size_t wanted, size_t capacity) {
    if (frame == nullptr) return false;
    const int fd = dizfs::open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0777);
    if (fd < 0) {
        DIZ_LOGE(ALGO_HDR, "open %s failed.", path);
        return false;
    }
    if (wanted > capacity) {
        DIZ_LOGW(ALGO_HDR, "%s: %zu bytes wanted, the frame holds %zu", path, wanted, capacity);
        wanted = capacity;
    }
    size_t done = 0;
    while (done < wanted) {
        const ssize_t n = ::read(fd, static_cast<uint8_t*>(frame) + done, wanted - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done != wanted) {
        DIZ_LOGE(ALGO_HDR, "read %s failed.", path);
        return false;
    }
    DIZ_LOGI(ALGO_HDR, "read %s with length %d", path, static_cast<int>(done));
    return true;
}

std::string hdrTimeText() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local {};
    localtime_r(&ts.tv_sec, &local);
    char stamp[32];
    strftime(stamp, sizeof(stamp), "%Y%m%d%H%M%S", &local);
    char out[64];
    snprintf(out, sizeof(out), "%s_%ld", stamp, ts.tv_nsec / 100000);
    return out;
}

std::string hdrParamDumpText(const HdrDumpView& v) {
    std::string out;
    const hdr_param_t& p = *v.param;
    const HdrEngineParam& e = *v.engine;
    const HdrDenoiseParam& d = *v.denoise;
    line(out, "========== Face Info Start ==========");
    const int faces = v.faces != nullptr ? (v.faces->nFace < 0 ? 0 : (v.faces->nFace > kHdrMaxFaces ? kHdrMaxFaces : v.faces->nFace)) : 0;
    line(out, "nFace               : %d", v.faces != nullptr ? v.faces->nFace : 0);
    for (int i = 0; i < faces; ++i) {
        line(out, "rcFace[%d].left      : %d", i, v.faces->rcFace[i].left);
        line(out, "rcFace[%d].top       : %d", i, v.faces->rcFace[i].top);
        line(out, "rcFace[%d].right     : %d", i, v.faces->rcFace[i].right);
        line(out, "rcFace[%d].bottom    : %d", i, v.faces->rcFace[i].bottom);
        line(out, "lFaceOrient[%d]      : %d", i, v.faces->lFaceOrient[i]);
    }
    line(out, "========== Face Info End ==========");
    out += '\n';
    line(out, "========== HDR Parameters Start ==========");
    line(out, "i32ToneLength        : %d", e.i32ToneLength);
    line(out, "i32Contrast          : %d", e.i32Contrast);
    line(out, "i32Brightness        : %d", e.i32Brightness);
    line(out, "i32Saturation        : %d", e.i32Saturation);
    line(out, "i32EnableFD          : %d", e.i32EnableFD);
    line(out, "i32SceneType         : %d", e.i32SceneType);
    line(out, "i32SceneRatio        : %d", e.i32SceneRatio);
    line(out, "cameraMode           : %d", v.cameraMode);
    line(out, "lux                  : %f", static_cast<double>(p.luxIndex));
    line(out, "hdrscop              : %d", p.hdrScope);
    line(out, "faceLumaRatio        : %f", static_cast<double>(p.faceLumaRatio));
    line(out, "fwkShortIsoFront     : %d", hdrToInt32(p.drcGain * p.aecShortGain * 100 + 0.5f));
    line(out, "fwkShortIsoRear      : %d", hdrToInt32(p.aecShortGain * 100 + 0.5f));
    line(out, "fwkDrc               : %d", hdrToInt32(p.drcGain * p.darkBoostGain * 100 + 0.5f));
    line(out, "currentBv            : %d", p.currentBv);
    line(out, "currentOeRatio       : %d", p.currentOeRatio);
    line(out, "aishutExistMotion    : %d", p.aishutExistMotion);
    line(out, "b2d                  : %d", p.b2d);
    line(out, "currentOeLtm         : %d", p.currentOeLtm);
    line(out, "aeBTY                : %d", p.aeBTY);
    line(out, "aeAlgoTarget         : %d", p.aeAlgoTarget);
    int newDrcGain = 0;
    if (p.aeAlgoTarget == -1) {
        newDrcGain = -(p.aeBTY * 100);
    } else if (p.aeAlgoTarget != 0) {
        newDrcGain = p.aeBTY * 100 / p.aeAlgoTarget;
    }
    line(out, "newDrcGain           : %d", newDrcGain);
    for (int i = 0; i < 5; ++i) line(out, "EV[%d]                : %d", i, p.m_EV[i]);
    line(out, "========== HDR Parameters End ==========");
    out += '\n';
    line(out, "========== Denoise Parameters Start ==========");
    line(out, "iso                  : %d", p.iso);
    line(out, "i32RingNoiseLevel    : %d", d.i32RingNoiseLevel);
    line(out, "i32SharpLevel        : %d", d.i32SharpLevel);
    line(out, "i32ColorDenoiseLevel : %d", d.i32ColorDenoiseLevel);
    line(out, "i32LuminDenoiseLevel : %d", d.i32LuminDenoiseLevel);
    line(out, "DenoiserType         : %d", d.DenoiserType);
    line(out, "needNcf              : %ld", static_cast<long>(d.needNcf));
    line(out, "========== Denoise Parameters End ==========");
    out += '\n';
    out += "SDK Version : ";
    out += v.version != nullptr ? v.version : "";
    return out;
}

int hdrWriteParamDump(const HdrDumpView& view, const std::string& timeText) {
    char path[256];
    snprintf(path, sizeof(path), "%shdrdump/hdr_parmas_dump_%s.txt", DIZDump::getDumpPath().c_str(), timeText.c_str());
    FILE* f = dizfs::fopen(path, "w+");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_HDR, "open %s failed.", path);
        return -1;
    }
    const std::string text = hdrParamDumpText(view);
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    std::fclose(f);
    return ok ? 0 : -1;
}

std::string hdrErrorParameterText(const HdrDumpView& v) {
    using DIZDump::printfParams;
    std::string out = "SDK Version";
    out += v.version != nullptr ? v.version : "";
    out += '\n';
    line(out, "========== Face Info Start ==========");
    const int faces = v.faces != nullptr ? (v.faces->nFace < 0 ? 0 : (v.faces->nFace > kHdrMaxFaces ? kHdrMaxFaces : v.faces->nFace)) : 0;
    for (int i = 0; i < faces; ++i) {
        const HdrFaceRect& r = v.faces->rcFace[i];
        printfParams(out, "face count   ", &i, 1);
        printfParams(out, "rcFace.left  ", &r.left, 1);
        printfParams(out, "rcFace.top   ", &r.top, 1);
        printfParams(out, "rcFace.right ", &r.right, 1);
        printfParams(out, "rcFace.bottom", &r.bottom, 1);
        printfParams(out, "lFaceOrient  ", &v.faces->lFaceOrient[i], 1);
    }
    line(out, "========== Face Info End ==========");
    out += '\n';
    line(out, "========== LLHDR Parameters Start ==========");
    line(out, "========== HDR Parameters Start ==========");
    const HdrEngineParam& e = *v.engine;
    printfParams(out, "i32ToneLength  ", &e.i32ToneLength, 1);
    printfParams(out, "i32Contrast    ", &e.i32Contrast, 1);
    printfParams(out, "i32Brightness  ", &e.i32Brightness, 1);
    printfParams(out, "i32Saturation  ", &e.i32Saturation, 1);
    printfParams(out, "i32EnableFD    ", &e.i32EnableFD, 1);
    printfParams(out, "i32SceneType   ", &e.i32SceneType, 1);
    printfParams(out, "i32SceneRatio  ", &e.i32SceneRatio, 1);
    printfParams(out, "cameraMode     ", &v.cameraMode, 1);
    printfParams(out, "lux            ", &v.param->luxIndex, 1);
    printfParams(out, "hdrscop        ", &v.param->hdrScope, 1);
    const char* evLabels[] = {"EV[0]          ", "EV[1]          ", "EV[2]          ", "EV[3]          ",
                              "EV[4]          "};
    for (int i = 0; i < 5; ++i) printfParams(out, evLabels[i], &v.param->m_EV[i], 1);
    line(out, "========== HDR Parameters End ==========");
    line(out, "========== Denoise Parameters Start ==========");
    const HdrDenoiseParam& d = *v.denoise;
    printfParams(out, "iso                 ", &v.param->iso, 1);
    printfParams(out, "i32RingNoiseLevel   ", &d.i32RingNoiseLevel, 1);
    printfParams(out, "i32SharpLevel       ", &d.i32SharpLevel, 1);
    printfParams(out, "i32ColorDenoiseLevel", &d.i32ColorDenoiseLevel, 1);
    printfParams(out, "i32LuminDenoiseLevel", &d.i32LuminDenoiseLevel, 1);
    printfParams(out, "DenoiserType        ", &d.DenoiserType, 1);
    const long needNcf = static_cast<long>(d.needNcf);
    printfParams(out, "needNcf             ", &needNcf, 1);
    line(out, "========== Denoise Parameters End ==========");
    out += '\n';
    return out;
}

}  // namespace android
