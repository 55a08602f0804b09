// Automatic correction, generation 0: one request corrected in place by the engine, with the
// tuning rows and the automatic set.
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "pf/PfRun.h"
#include "pf/VimoPf.h"

namespace android {

namespace {

// Formats the request's parameters, scene record and decisions as one text block behind the head
// that pf::textHead builds. Only face slot 0 is printed, whatever iNumFaces says; with no face it
// shows what that slot holds. isEnableAIScene is a literal 0. snprintf bounds the body to 4096
// bytes and cuts a longer one short.
std::string textRecord(const char* name, const pf_param_t& p, const scenetype_param_t& r, const pf::Decisions& d) {
    const PFCRECT& f = p.m_faceData.pfcrFaces[0];
    char text[4096];
    std::snprintf(text, sizeof(text),
                  "bContrast: %d\niContrast: %d\neContrastMode: %d\nbSharpen: %d\nfSharpenScale: %f\n"
                  "iStrength: %d\nbDynamicRange: %d\nbColorVibrancy: %d\niColorVibrancy: %d\n\n"
                  "m_faceData.iNumFaces: %d\nm_faceData.pfcrFaces.height: %d\nm_faceData.pfcrFaces.left: %d\n"
                  "m_faceData.pfcrFaces.top: %d\nm_faceData.pfcrFaces.width: %d\ndelta_threshold: %d\n"
                  "isprocess: %d\nAECompensation: %d\nisEnableAIScene: %d\nIsauto: %d\ndarkvalue5: %d\n"
                  "bSCurve: %d\nbDenoise: %d\niDenoise: %d\neDenoiseMode: %d\nbSkin: %d\nluxindex: %f\n"
                  "hdrscope: %d\ncolortemperature: %d\nIsavoid: %d\npercentu: %f\n",
                  p.bContrast, p.iContrast, p.eContrastMode,
                  p.bSharpen, double(p.fSharpenScale), p.iStrength, p.bDynamicRange, p.bColorVibrancy,
                  p.iColorVibrancy, p.m_faceData.iNumFaces, f.height, f.left, f.top, f.width, d.stats.delta,
                  d.isprocess, r.aeCompensation, 0, d.isauto, d.stats.dark, p.bSCurve, p.bDenoise, p.iDenoise,
                  p.eDenoiseMode, p.bSkin, double(r.luxIndex), r.hdrScope, r.colorTemperature, d.isavoid,
                  double(d.stats.percentu));
    return pf::textHead(name, p) + text;
}

// Generation 0's hooks for pf::runProcess. decide reads the preset held in params_, so prepare has
// to come before it, and correct hands the finished block to the engine.
class PfV0 : public pf::Generation {
public:
    PfV0() : Generation(diztag::ALGO_PF, diztag::ALGO_LAO) {
        // Zeroed as raw bytes so that a field no later step writes reaches the engine as 0 and not
        // as stack content.
        std::memset(static_cast<void*>(&params_), 0, sizeof(params_));
    }
    void prepare(scenetype_param_t& record) override { getAlgoParamsLocal(&params_, &record); }
    // The automatic set over the tuned fields (faces and preset stay), strengths from the spread.
    void decide(pf::Decisions& d) override {
        // Leaving here keeps the tuned values and d.isauto as they were; a spread above 89 or an
        // excluded preset takes this way out.
        if (!pf::autoEligible(params_.scenetype, d.stats)) return;
        // The row goes in first so that the three strengths below win over whatever it brings. As
        // eligible spreads stop at 89, vibrancy ends within 1..7, strength within 5..19 and colour
        // vibrancy within 1..3.
        pf::applyRow(params_, pf::state().tuning.autoSet);
        const pf::AutoValues v = pf::autoValues(d.stats.delta);
        params_.iVibrancy = v.vibrancy;
        params_.iStrength = v.strength;
        params_.iColorVibrancy = v.colorVibrancy;
        d.isauto = 1;
    }
    pf_param_t& head() override { return params_; }
    int32_t preset() const override { return params_.scenetype; }
    // correct calls through corr without a check of its own, so this has to be true before it is
    // used.
    bool bound() const override { return corr != nullptr; }
    int correct(PFCIMAGE* image) override { return corr(image, nullptr, &params_); }
    std::string text(const char* name, const scenetype_param_t& r, const pf::Decisions& d) const override {
        return textRecord(name, params_, r, d);
    }
    // Refers to the shared state, because this object ends with the request while the measured
    // time has to outlive it.
    int64_t& lastTimeUs() override { return pf::state().lastTimeUs; }

private:
    pf_param_t params_;
};

}  // namespace

int pfProcess(AlgoProcessData* data) {
    DIZTraceScope trace("pfProcess");
    // Built anew for each request, so no parameter carries over from the one before.
    PfV0 v0;
    return pf::runProcess(data, v0);
}

}  // namespace android
