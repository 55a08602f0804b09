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

}  // namespace

void hdrLine(std::string& out, const char* format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    out += buf;
    out += '\n';
}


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

void hdrLogLevels(const HdrLevels& l) {
    DIZ_LOGI(ALGO_HDR, "i32LuminDenoiseLevel = %d", l.lumin);
    DIZ_LOGI(ALGO_HDR, "i32ColorDenoiseLevel = %d", l.color);
    DIZ_LOGI(ALGO_HDR, "i32SharpLevel        = %d", l.sharp);
    DIZ_LOGI(ALGO_HDR, "i32RingNoiseLevel    = %d", l.ring);
    DIZ_LOGI(ALGO_HDR, "needNcf              = %ld", l.needNcf);
    DIZ_LOGI(ALGO_HDR, "i32ToneLength        = %d", l.tone);
    DIZ_LOGI(ALGO_HDR, "i32Brightness        = %d", l.brightness);
    DIZ_LOGI(ALGO_HDR, "i32Saturation        = %d", l.saturation);
    DIZ_LOGI(ALGO_HDR, "i32SceneType         = %d", l.scene);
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

void hdrAppendFaceDump(std::string& out, const HdrFaceInfo* f) {
    hdrLine(out, "========== Face Info Start ==========");
    const int faces = f != nullptr ? (f->nFace < 0 ? 0 : (f->nFace > kHdrMaxFaces ? kHdrMaxFaces : f->nFace)) : 0;
    hdrLine(out, "nFace               : %d", f != nullptr ? f->nFace : 0);
    for (int i = 0; i < faces; ++i) {
        hdrLine(out, "rcFace[%d].left      : %d", i, f->rcFace[i].left);
        hdrLine(out, "rcFace[%d].top       : %d", i, f->rcFace[i].top);
        hdrLine(out, "rcFace[%d].right     : %d", i, f->rcFace[i].right);
        hdrLine(out, "rcFace[%d].bottom    : %d", i, f->rcFace[i].bottom);
        hdrLine(out, "lFaceOrient[%d]      : %d", i, f->lFaceOrient[i]);
    }
    hdrLine(out, "========== Face Info End ==========");
    out += '\n';
}

void hdrAppendDenoiseDump(std::string& out, int iso, const HdrDenoiseParam& d, const char* version) {
    hdrLine(out, "iso                  : %d", iso);
    hdrLine(out, "i32RingNoiseLevel    : %d", d.i32RingNoiseLevel);
    hdrLine(out, "i32SharpLevel        : %d", d.i32SharpLevel);
    hdrLine(out, "i32ColorDenoiseLevel : %d", d.i32ColorDenoiseLevel);
    hdrLine(out, "i32LuminDenoiseLevel : %d", d.i32LuminDenoiseLevel);
    hdrLine(out, "DenoiserType         : %d", d.DenoiserType);
    hdrLine(out, "needNcf              : %ld", static_cast<long>(d.needNcf));
    hdrLine(out, "========== Denoise Parameters End ==========");
    out += '\n';
    out += "SDK Version : ";
    out += version != nullptr ? version : "";
}

void hdrAppendErrorFaces(std::string& out, const HdrFaceInfo* f, const char* const (&labels)[6]) {
    using DIZDump::printfParams;
    const int faces = f != nullptr ? (f->nFace < 0 ? 0 : (f->nFace > kHdrMaxFaces ? kHdrMaxFaces : f->nFace)) : 0;
    for (int i = 0; i < faces; ++i) {
        const HdrFaceRect& r = f->rcFace[i];
        printfParams(out, labels[0], &i, 1);
        printfParams(out, labels[1], &r.left, 1);
        printfParams(out, labels[2], &r.top, 1);
        printfParams(out, labels[3], &r.right, 1);
        printfParams(out, labels[4], &r.bottom, 1);
        printfParams(out, labels[5], &f->lFaceOrient[i], 1);
    }
    hdrLine(out, "========== Face Info End ==========");
    out += '\n';
}

std::string hdrErrorTextHead(const char* version, const HdrFaceInfo* f, const char* indexLabel) {
    std::string out = "SDK Version";
    out += version != nullptr ? version : "";
    out += '\n';
    hdrLine(out, "========== Face Info Start ==========");
    const char* const labels[6] = {indexLabel, "rcFace.left  ", "rcFace.top   ", "rcFace.right ", "rcFace.bottom", "lFaceOrient  "};
    hdrAppendErrorFaces(out, f, labels);
    hdrLine(out, "========== LLHDR Parameters Start ==========");
    hdrLine(out, "========== HDR Parameters Start ==========");
    return out;
}

void hdrAppendErrorDenoise(std::string& out, int iso, const HdrDenoiseParam& d, bool enableDenoiseLine) {
    using DIZDump::printfParams;
    hdrLine(out, "========== HDR Parameters End ==========");
    hdrLine(out, "========== Denoise Parameters Start ==========");
    if (enableDenoiseLine) {
        const int enabled = 1;
        printfParams(out, "bEnableDenoise      ", &enabled, 1);
    }
    printfParams(out, "iso                 ", &iso, 1);
    printfParams(out, "i32RingNoiseLevel   ", &d.i32RingNoiseLevel, 1);
    printfParams(out, "i32SharpLevel       ", &d.i32SharpLevel, 1);
    printfParams(out, "i32ColorDenoiseLevel", &d.i32ColorDenoiseLevel, 1);
    printfParams(out, "i32LuminDenoiseLevel", &d.i32LuminDenoiseLevel, 1);
    printfParams(out, "DenoiserType        ", &d.DenoiserType, 1);
    const long needNcf = static_cast<long>(d.needNcf);
    printfParams(out, "needNcf             ", &needNcf, 1);
    hdrLine(out, "========== Denoise Parameters End ==========");
    out += '\n';
}

std::string hdrParamDumpText(const HdrDumpView& v) {
    std::string out;
    const hdr_param_t& p = *v.param;
    const HdrEngineParam& e = *v.engine;
    const HdrDenoiseParam& d = *v.denoise;
    hdrAppendFaceDump(out, v.faces);
    hdrLine(out, "========== HDR Parameters Start ==========");
    hdrLine(out, "i32ToneLength        : %d", e.i32ToneLength);
    hdrLine(out, "i32Contrast          : %d", e.i32Contrast);
    hdrLine(out, "i32Brightness        : %d", e.i32Brightness);
    hdrLine(out, "i32Saturation        : %d", e.i32Saturation);
    hdrLine(out, "i32EnableFD          : %d", e.i32EnableFD);
    hdrLine(out, "i32SceneType         : %d", e.i32SceneType);
    hdrLine(out, "i32SceneRatio        : %d", e.i32SceneRatio);
    hdrLine(out, "cameraMode           : %d", v.cameraMode);
    hdrLine(out, "lux                  : %f", static_cast<double>(p.luxIndex));
    hdrLine(out, "hdrscop              : %d", p.hdrScope);
    hdrLine(out, "faceLumaRatio        : %f", static_cast<double>(p.faceLumaRatio));
    hdrLine(out, "fwkShortIsoFront     : %d", hdrToInt32(p.drcGain * p.aecShortGain * 100 + 0.5f));
    hdrLine(out, "fwkShortIsoRear      : %d", hdrToInt32(p.aecShortGain * 100 + 0.5f));
    hdrLine(out, "fwkDrc               : %d", hdrToInt32(p.drcGain * p.darkBoostGain * 100 + 0.5f));
    hdrLine(out, "currentBv            : %d", p.currentBv);
    hdrLine(out, "currentOeRatio       : %d", p.currentOeRatio);
    hdrLine(out, "aishutExistMotion    : %d", p.aishutExistMotion);
    hdrLine(out, "b2d                  : %d", p.b2d);
    hdrLine(out, "currentOeLtm         : %d", p.currentOeLtm);
    hdrLine(out, "aeBTY                : %d", p.aeBTY);
    hdrLine(out, "aeAlgoTarget         : %d", p.aeAlgoTarget);
    int newDrcGain = 0;
    if (p.aeAlgoTarget == -1) {
        newDrcGain = -(p.aeBTY * 100);
    } else if (p.aeAlgoTarget != 0) {
        newDrcGain = p.aeBTY * 100 / p.aeAlgoTarget;
    }
    hdrLine(out, "newDrcGain           : %d", newDrcGain);
    for (int i = 0; i < 5; ++i) hdrLine(out, "EV[%d]                : %d", i, p.m_EV[i]);
    hdrLine(out, "========== HDR Parameters End ==========");
    out += '\n';
    hdrLine(out, "========== Denoise Parameters Start ==========");
    hdrAppendDenoiseDump(out, p.iso, d, v.version);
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
    std::string out = hdrErrorTextHead(v.version, v.faces, "face count   ");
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
    hdrAppendErrorDenoise(out, v.param->iso, *v.denoise, false);
    return out;
}

}  // namespace android
