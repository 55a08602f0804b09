// Automatic correction, generation 1, over the optimised engine: no tuning record; fixed
// parameters, the AI scene's table and the spread's strengths over generation 0's process.
#include <dlfcn.h>

#include <cstring>
#include <cstdio>
#include <string>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZLogTag.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "perfectlyclear/VimoPerfectlyClearInterface.h"
#include "pf/PfRun.h"
#include "pf/VimoPf.h"

namespace android {

namespace {

constexpr const char* kPfV1Library = "/odm/lib64/libPerfectlyClearCruxOpt.so";
using PfV1Correct = int (*)(PFCIMAGE*, void*, pf_v1_param_t*);

// Library handle, entry points and timing shared by the generation 1 functions. estimate is in
// milliseconds while lastTimeUs is in microseconds; pfGetInfoFunc_V1 converts between them.
struct PfV1State {
    void* handle = nullptr;
    void* setParam = nullptr;
    void* autoPreset = nullptr;
    PfV1Correct correct = nullptr;
    int32_t estimate = 500;
    int64_t lastTimeUs = 500;
};

// The static inside the function is built on first use, so it does not depend on the order in
// which other globals are initialised.
PfV1State& pfV1() {
    static PfV1State s;
    return s;
}

// Clears the entry points together with the handle, so bound() turns false and nothing calls into
// a closed library. A second call finds a null handle and changes nothing. The timing fields stay.
void pfV1Close() {
    PfV1State& s = pfV1();
    if (s.handle != nullptr) dizfs::dlclose(s.handle);
    s.handle = s.setParam = s.autoPreset = nullptr;
    s.correct = nullptr;
}

// Logs, undoes the whole registration and returns -1, so each failing step in pfRegister_V1 can
// return it directly.
int pfV1Fail(const char* line) {
    DIZ_LOGE(ALGO_PF_V1, "%s", line);
    pfV1Close();
    return -1;
}

// iSceneType and iColorVibrancy by AI scene 1..23.
struct PfV1Scene {
    int32_t sceneType, colorVibrancy;
};
constexpr PfV1Scene kPfV1Scenes[23] = {
    {2, 70}, {2, 70}, {4, 60}, {1, 50}, {4, 60},  {10, 60}, {6, 60}, {2, 70}, {7, 80}, {1, 50}, {1, 70}, {1, 50},
    {9, 60}, {1, 50}, {5, 60}, {1, 50}, {1, 50},  {1, 50},  {1, 50}, {0, 80}, {1, 50}, {8, 75}, {3, 75},
};

// The table starts at scene 1, hence the minus one: scene 9 reads entry 8 and gives {7, 80}. Scene
// 0, negative values and those above 23 get {1, 50}.
PfV1Scene pfV1Scene(int32_t outScene) {
    return outScene >= 1 && outScene <= 23 ? kPfV1Scenes[outScene - 1] : PfV1Scene{1, 50};
}

// Generation 1's hooks for pf::runProcess. prepare has to run before decide: it stores the preset
// that the strength rule tests and the record pointer that the scene table lookup reads. That
// record is not owned and has to outlive this object's use of it.
class PfV1 : public pf::Generation {
public:
    PfV1() : Generation(diztag::ALGO_PF_V1, diztag::ALGO_PF_V1) {
        std::memset(static_cast<void*>(&block_), 0, sizeof(block_));
    }

    void prepare(scenetype_param_t& record) override {
        record_ = &record;
        pf_param_t& p = block_.head;
        const int32_t largest = pf::faceList(p, record, tag, lao);
        // A negative largest area becomes 0 because sceneDetect takes any nonzero area as a face.
        block_.scenetype = pf::sceneDetect(record.sceneOut.outScene, largest < 0 ? 0 : largest, record.hdrScope,
                                           record.luxIndex, record.colorTemperature, pf::kV1Limits);
        DIZ_LOGI_TAG(tag, "paramslocal paramslocal->scenetype=%d", block_.scenetype);
        DIZ_LOGI_TAG(tag, "SensorName sensorName %s", record.sensorName);
        if (!pf::debugOn()) return;
        // Only these survive the fixed values and the scene table written later.
        pf_param_t d;
        // Debug values go into a zeroed scratch block, and only the six fields below are copied.
        // The face list already written to p is therefore not touched, and a field debugParams
        // leaves alone is copied as 0.
        std::memset(static_cast<void*>(&d), 0, sizeof(d));
        pf::debugParams(d, record);
        p.bUseAutomaticStrengthSelection = d.bUseAutomaticStrengthSelection;
        p.eAggressiveness = d.eAggressiveness;
        // Lasts only when decide does not take the automatic branch, which overwrites it.
        p.iVibrancy = d.iVibrancy;
        p.iBlackEnhancement = d.iBlackEnhancement;
        p.iContrast = d.iContrast;
        p.eContrastMode = d.eContrastMode;
    }

    void decide(pf::Decisions& d) override {
        pf_param_t& p = block_.head;
        p.bEnable = p.bUseFAE = p.bVibrancy = p.bSharpen = p.bContrast = 1;
        p.bDynamicRange = p.bColorVibrancy = 1;
        p.fSharpenScale = 0.1f;
        // iStrength is a starting value that the automatic branch replaces; iMaxStrength stays 100
        // either way. With delta 60 and an eligible preset the engine gets strength 11 under a
        // maximum of 100.
        p.iStrength = p.iMaxStrength = 100;
        if (pf::autoEligible(block_.scenetype, d.stats)) {
            const pf::AutoValues v = pf::autoValues(d.stats.delta);
            p.iVibrancy = v.vibrancy;
            p.iStrength = v.strength;
            d.isauto = 1;
        }
        // Runs for every request, outside the automatic branch: colour vibrancy comes from the AI
        // scene here, and the value in autoValues is not used. Without a record, scene 0 selects
        // the {1, 50} default.
        const PfV1Scene s = pfV1Scene(record_ != nullptr ? record_->sceneOut.outScene : 0);
        // Not the same number as block_.scenetype: this one comes from the scene table and goes to
        // the engine, while scenetype is the preset that the automatic rule tests.
        block_.iSceneType() = s.sceneType;
        p.iColorVibrancy = s.colorVibrancy;
        block_.iLceStrength = block_.iHighlight = block_.iShadow = 0;
    }

    pf_param_t& head() override { return block_.head; }
    int32_t preset() const override { return block_.scenetype; }
    bool bound() const override { return pfV1().correct != nullptr; }
    // Calls through the pointer unchecked, so bound() has to be true first. The whole V1 block is
    // passed, not just its head.
    int correct(PFCIMAGE* image) override { return pfV1().correct(image, nullptr, &block_); }
    std::string text(const char* name, const scenetype_param_t& r, const pf::Decisions& d) const override;
    int64_t& lastTimeUs() override { return pfV1().lastTimeUs; }

private:
    pf_v1_param_t block_;
    const scenetype_param_t* record_ = nullptr;
};

// Differs from generation 0's text by printing iSceneType and the three tone strengths, and by
// leaving out the sharpening, strength and denoise lines. Only face slot 0 is shown here too.
std::string PfV1::text(const char* name, const scenetype_param_t& r, const pf::Decisions& d) const {
    const pf_param_t& p = block_.head;
    const PFCRECT& f = p.m_faceData.pfcrFaces[0];
    char text[4096];
    std::snprintf(text, sizeof(text),
                  "bContrast: %d\niContrast: %d\nbColorVibrancy: %d\niColorVibrancy: %d\n\n"
                  "m_faceData.iNumFaces: %d\nm_faceData.pfcrFaces.height: %d\nm_faceData.pfcrFaces.left: %d\n"
                  "m_faceData.pfcrFaces.top: %d\nm_faceData.pfcrFaces.width: %d\ndelta_threshold: %d\n"
                  "isprocess: %d\nAECompensation: %d\nisEnableAIScene: %d\ndarkvalue5: %d\niSceneType: %d\n\n"
                  "iLceStrength: %d\n\niHighlight: %d\n\niShadow: %d\n\nluxindex: %f\nhdrscope: %d\n"
                  "colortemperature: %d\nIsavoid: %d\npercentu: %f\n",
                  p.bContrast, p.iContrast, p.bColorVibrancy,
                  p.iColorVibrancy, p.m_faceData.iNumFaces, f.height, f.left, f.top, f.width, d.stats.delta,
                  d.isprocess, r.aeCompensation, 0, d.stats.dark, block_.iSceneType(), block_.iLceStrength,
                  block_.iHighlight, block_.iShadow, double(r.luxIndex), r.hdrScope, r.colorTemperature, d.isavoid,
                  double(d.stats.percentu));
    return pf::textHead(name, p) + text;
}

}  // namespace

// Returns to the state before registration, including the timing history that pfV1Close leaves in
// place.
void pf::resetV1() {
    pfV1Close();
    pfV1().estimate = 500;
    pfV1().lastTimeUs = 500;
}

// Opens the library and resolves its three entry points; if one is missing, registration fails and
// the library is closed again.
int pfRegister_V1(AlgoProcessData* data) {
    DIZTraceScope trace("pfRegisterV1");
    DIZ_LOGI(ALGO_PF_V1, "pfRegister E param:%p", static_cast<void*>(data));
    AutoMemCalculator meter("pfV1");
    PfV1State& s = pfV1();
    // A handle that is still open is reused, so registering twice does not open the library again;
    // the symbols are looked up anew either way.
    if (s.handle == nullptr) {
        DIZ_LOGE(ALGO_PF_V1, "load libPerfectlyClearCruxOpt begin!");
        s.handle = dizfs::dlopen(kPfV1Library, RTLD_NOW | RTLD_GLOBAL);
        DIZ_LOGE(ALGO_PF_V1, "load libPerfectlyClearCruxOpt end!");
        if (s.handle == nullptr) return pfV1Fail("load libPerfectlyClearCruxOpt failed!");
    }
    void* set = dizfs::dlsym(s.handle, "PFC_SetParam");
    if (set == nullptr) return pfV1Fail("PFC_SetParam not found!");
    void* preset = dizfs::dlsym(s.handle, "PFC_AutoCorrectPreset");
    if (preset == nullptr) return pfV1Fail("PFC_AutoCorrectPreset not found!");
    void* correct = dizfs::dlsym(s.handle, "PerfectlyClearCruxOpt");
    if (correct == nullptr) return pfV1Fail("PerfectlyClearCruxOpt not found!");
    // Stored only once all three lookups have succeeded, so a first registration that fails never
    // shows a partly bound state.
    s.setParam = set;
    s.autoPreset = preset;
    // Copies the pointer's bytes because standard C++ does not guarantee a cast from an object
    // pointer to a function pointer.
    std::memcpy(&s.correct, &correct, sizeof(correct));
    DIZ_LOGI(ALGO_PF_V1, "  pfRegister end!");
    return 0;
}

// Succeeds even when nothing is loaded. The timing history is kept for the next registration.
int pfUnregister_V1(AlgoProcessData* data) {
    DIZTraceScope trace("pfUnregisterV1");
    pfV1Close();
    DIZ_LOGI(ALGO_PF_V1, "  pfUnregister end! param:%p", static_cast<void*>(data));
    return 0;
}

int pfCancel_V1(AlgoProcessData*) { return 0; }

int pfGetInfoFunc_V1(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    PfV1State& s = pfV1();
    // Averages the old estimate with the last run, so older runs lose half their weight at each
    // call: 500 with a last run of 300000 us gives 400. Calling again without a new run still
    // moves it, to 350.
    s.estimate = int32_t((int64_t(s.estimate) + s.lastTimeUs / 1000) / 2);
    info->processTimeEstimate = s.estimate;
    // Widened before multiplying. 4000 x 3000 gives 12000000 * 13 >> 20 = 148, plus 40 = 188.
    // Above 16777215 pixels runTimeMemSize keeps what the caller put there.
    const int64_t pixels = int64_t(info->width) * info->height;
    if (pixels <= 16777215) info->runTimeMemSize = int32_t(((pixels * 13) >> 20) + 40);
    return 0;
}

int pfProcess_V1(AlgoProcessData* data) {
    DIZTraceScope trace("pfProcessV1");
    // One object per request; only pfV1() carries state between requests.
    PfV1 v1;
    return pf::runProcess(data, v1);
}

}  // namespace android
