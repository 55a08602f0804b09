// Automatic correction, generation 0: one request corrected in place by the engine, with the
// automatic set, the avoid rule, the debug face border and the dumps.
#include <cutils/properties.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "pf/VimoPf.h"

namespace android {

namespace {

int64_t monotonicUs(const timespec& t) { return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000; }

bool propertySet(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {0};
    return property_get(name, value, "") > 0 && std::strtol(value, nullptr, 10) != 0;
}

void writeFile(const std::string& path, const char* mode, const void* bytes, size_t size, bool logFail) {
    FILE* f = dizfs::fopen(path.c_str(), mode);
    if (f == nullptr) {
        if (logFail) DIZ_LOGE(ALGO_PF, "fopen fail");
        return;
    }
    if (bytes != nullptr && size != 0) std::fwrite(bytes, 1, size, f);
    std::fflush(f);
    std::fclose(f);
}

struct Decisions {
    pf::Stats stats;
    int32_t isauto = 0, isavoid = 0, isprocess = 0;
};

std::string textRecord(const char* name, const pf_param_t& p, const scenetype_param_t& r, const Decisions& d) {
    const PFCRECT& f = p.m_faceData.pfcrFaces[0];
    char text[4096];
    std::snprintf(text, sizeof(text),
                  "tpye: %s\nbEnable: %d\nbUseAutomaticStrengthSelection: %d\neAggressiveness: %d\n"
                  "iMaxStrength: %d\nbUseFAE: %d\nbVibrancy: %d\niVibrancy: %d\niBlackEnhancement: %d\n"
                  "bContrast: %d\niContrast: %d\neContrastMode: %d\nbSharpen: %d\nfSharpenScale: %f\n"
                  "iStrength: %d\nbDynamicRange: %d\nbColorVibrancy: %d\niColorVibrancy: %d\n\n"
                  "m_faceData.iNumFaces: %d\nm_faceData.pfcrFaces.height: %d\nm_faceData.pfcrFaces.left: %d\n"
                  "m_faceData.pfcrFaces.top: %d\nm_faceData.pfcrFaces.width: %d\ndelta_threshold: %d\n"
                  "isprocess: %d\nAECompensation: %d\nisEnableAIScene: %d\nIsauto: %d\ndarkvalue5: %d\n"
                  "bSCurve: %d\nbDenoise: %d\niDenoise: %d\neDenoiseMode: %d\nbSkin: %d\nluxindex: %f\n"
                  "hdrscope: %d\ncolortemperature: %d\nIsavoid: %d\npercentu: %f\n",
                  name, p.bEnable, p.bUseAutomaticStrengthSelection, p.eAggressiveness, p.iMaxStrength, p.bUseFAE,
                  p.bVibrancy, p.iVibrancy, p.iBlackEnhancement, p.bContrast, p.iContrast, p.eContrastMode,
                  p.bSharpen, double(p.fSharpenScale), p.iStrength, p.bDynamicRange, p.bColorVibrancy,
                  p.iColorVibrancy, p.m_faceData.iNumFaces, f.height, f.left, f.top, f.width, d.stats.delta,
                  d.isprocess, r.aeCompensation, 0, d.isauto, d.stats.dark, p.bSCurve, p.bDenoise, p.iDenoise,
                  p.eDenoiseMode, p.bSkin, double(r.luxIndex), r.hdrScope, r.colorTemperature, d.isavoid,
                  double(d.stats.percentu));
    return text;
}

// The automatic set over the tuned fields (faces and preset stay), strengths from the spread.
void applyAutoSet(pf_param_t& p, const int32_t* a, int32_t delta) {
    pf::applyRow(p, a);
    const pf::AutoValues v = pf::autoValues(delta);
    p.iVibrancy = v.vibrancy;
    p.iStrength = v.strength;
    p.iColorVibrancy = v.colorVibrancy;
}

}  // namespace

int pfProcess(AlgoProcessData* data) {
    DIZTraceScope trace("pfProcess");
    DIZ_LOGI(ALGO_PF, "pf_process E ");
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);

    pf_param_t params;
    std::memset(&params, 0, sizeof(params));
    auto record = std::make_unique<scenetype_param_t>();
    Decisions d;
    int err = 0;
    void* buffer = data != nullptr ? data->dizInputBuff[0].imageBuffer : nullptr;
    DizBufferPlanes planes;
    planes.reset();
    const bool locked = buffer != nullptr && camDizBufferLockPlanes(buffer, planes, 51, -1, stepinput::oneEmptyEntry()) == 0;
    if (!locked) DIZ_LOGE(ALGO_PF, "lock input buffer failed");

    const int dump = g_PropEnableFlag ? stepinput::propertyInt("persist.camera.debug.pf.dump", 0) : 0;
    DIZ_LOGI(ALGO_PF, "pf_dump_on_1_off_0=%d", dump);
    const std::string stamp = stepinput::dumpStamp(false);
    const int stride = int(planes.planes[0].rowStride), scanline = int(planes.planes[0].scanline);
    const std::string base = DIZDump::getDumpPath() + "pfdump/" + stamp + "-" + std::to_string(stride) + "x" +
                             std::to_string(scanline) + "_PF_";
    uint8_t* luma = static_cast<uint8_t*>(planes.planes[0].data);
    if (dump != 0 && locked) writeFile(base + "input.yuv", "wb+", luma, planes.size, true);

    if (data != nullptr && data->pParamsHolder != nullptr) record->pi_enable = data->pParamsHolder->get<int>("pi_enable", 0);
    record->width = int32_t(planes.width);
    record->height = int32_t(planes.height);
    getAlgoMetaData(record.get(), data);
    getAlgoParamsLocal(&params, record.get());

    PFCIMAGE image;
    image.width = stride;
    image.height = int32_t(planes.height);
    image.stride = image.stride2 = image.stride3 = stride;
    image.format = planes.format == 17 ? 8 : 9;
    image.luma = luma;
    image.chroma = static_cast<uint8_t*>(planes.planes[1].data);
    DIZ_LOGI(ALGO_PF, "ps_buff %p x %p image format: %d", static_cast<void*>(image.luma),
             static_cast<void*>(image.chroma), image.format);
    // A buffer without both planes is neither measured nor handed to the engine.
    const bool planesOk = locked && image.luma != nullptr && image.chroma != nullptr;
    if (!planesOk) DIZ_LOGE(ALGO_PF, "no image planes, not do PerfectClear");

    if (planesOk) {
        detectPureScene(&image, &d.stats.delta, &d.stats.dark);
        d.stats.percentu = pf::neutralChroma(image);
        if (pf::autoEligible(params.scenetype, d.stats)) {
            applyAutoSet(params, pf::state().tuning.autoSet, d.stats.delta);
            d.isauto = 1;
        }
        if (pf::avoid(params.scenetype, record->luxIndex, d.stats)) {
            params.bEnable = 0;
            d.isavoid = 1;
        }
        if (g_PropEnableFlag && propertySet("vendor.tavro.camera.pf.face"))
            pf::drawBorder(image.luma, image.width, image.height, params.m_faceData.pfcrFaces[0], 8, 255);
    }
    DIZ_LOGI(ALGO_LAO, "  image width: %d,  image height: %d", image.width, image.height);
    const PFCRECT& first = params.m_faceData.pfcrFaces[0];
    DIZ_LOGI(ALGO_LAO, "  left: %d, top:%d, width:%d, height:%d", first.left, first.top, first.width, first.height);

    if (planesOk && corr != nullptr && (record->aeCompensation == 0 || params.m_faceData.iNumFaces > 0)) {
        DIZ_LOGI(ALGO_PF, "in corr");
        err = corr(&image, nullptr, &params);
        DIZ_LOGI(ALGO_PF, "out corr");
        d.isprocess = 1;
    }

    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    const int64_t us = monotonicUs(end) - monotonicUs(start);
    pf::state().lastTimeUs = us;
    const char* name = pf::presetName(params.scenetype);
    if (dump != 0 && locked) {
        const std::string out = base + "output_" + std::to_string(static_cast<unsigned long long>(us)) + "us_" + name;
        const long long bytes = int64_t(stride) * scanline * 3 / 2;
        writeFile(out + ".yuv", "wb+", luma, luma != nullptr && bytes > 0 ? size_t(bytes) : 0, false);
        const std::string text = textRecord(name, params, *record, d);
        writeFile(out + ".txt", "w", text.data(), text.size(), false);
    }
    if (locked) camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    DIZ_LOGI(ALGO_PF, "end! process_time:%lld err:%d", static_cast<long long>(us), err);
    return 0;
}

}  // namespace android
