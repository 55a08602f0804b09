// Turbo moon's tuning readers: the register-time values (runtime memory and its low-memory row,
// time-out, cores, early preparation list) and the sensor's lists (IPE gamma, gamma curve, colour
// matrix, black-level pairs with the normalisation switch) of any length and content, through
// the register settings, the early preparation, the colour steps of the assembly and the black
// level by ISO.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "turbomoon/TurboMoonInputs.h"

using namespace android;

namespace {

// Sensor lists are stored and looked up under this one name, so a list set by the target is the
// one the readers find.
constexpr const char* kSensor = "IMX_FUZZ";

// Gives zero to max values. A flag per element picks either a number from -2 to 20000 or any
// 32-bit word, so ordinary settings and extreme ones both turn up in one list.
std::vector<int32_t> ints(fuzz::Input& in, int max) {
    std::vector<int32_t> v(static_cast<size_t>(in.range(0, max)));
    for (int32_t& x : v) x = in.flag() ? in.range(-2, 20000) : in.take<int32_t>();
    return v;
}

// The first branch yields whole numbers from 0 to 65535; the other takes raw bits, which can also
// be NaN or infinite.
std::vector<float> floats(fuzz::Input& in, int max) {
    std::vector<float> v(static_cast<size_t>(in.range(0, max)));
    for (float& x : v) x = in.flag() ? static_cast<float>(in.take<uint16_t>()) : in.take<float>();
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // The value store outlives an input. Empty lists are not stored below, so without this a list
    // from the previous run would stay in force and the result would no longer depend on this
    // input alone.
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"com.tavro.diz.turbomoon.runtime.memsize", "com.tavro.diz.turbomoon.runtime.memsize.lowmemory",
                            "com.tavro.diz.turbomoon.process.canceltime", "com.tavro.diz.turbomoon.bind.cores",
                            "com.tavro.diz.turbomoon.early.preprocess", "com.tavro.diz.ob.offset.normalization",
                            "com.tavro.ccm.main.diagonal.flip"}) {
        const std::vector<int32_t> v = ints(in, 12);
        if (!v.empty()) DIZJsonParser::setJsonInts(key, v);
    }
    const std::vector<int32_t> ob = ints(in, 600);
    if (!ob.empty()) DIZJsonParser::setJsonInts("SUPER_NIGHT_OB_OFFSET", ob, kSensor);
    for (const char* key : {"TURBO_RAW_IPE_GAMMAX", "TURBO_RAW_IPE_GAMMAY", "SUPER_NIGHT_GAMMA", "SUPER_NIGHT_GAMMA_Y",
                            "SUPER_NIGHT_CCM"}) {
        const std::vector<float> v = floats(in, 300);
        if (!v.empty()) DIZJsonParser::setJsonFloats(key, v, kSensor);
    }

    DIZParamsHolder holder;
    holder.setValue("total_memory", in.text(24));
    holder.setValue("thermal_level", in.text(12));
    // This is the module's own state, not a local copy: what the calls below write stays there for
    // the next input, except param, which is reset before the colour steps.
    tmoon::State& s = tmoon::state();
    static constexpr tfusion::SettingKeys kKeys = {
        "persist.vendor.tavro.turbomoon.bypass", "com.tavro.diz.turbomoon.runtime.memsize",
        "com.tavro.diz.turbomoon.runtime.memsize.lowmemory", "com.tavro.diz.turbomoon.process.canceltime",
        "com.tavro.diz.turbomoon.bind.cores", "TurboMoon", "TurboMoon"};
    tfusion::readSettings(diztag::ALGO_TURBO_MOON, kKeys, &holder, s);
    int32_t mode = 0, width = 0, height = 0;
    tfusion::earlyPreparation(diztag::ALGO_TURBO_MOON, "com.tavro.diz.turbomoon.early.preprocess", in.flag() ? 1 : 0, &mode,
                              &width, &height);

    // The colour steps over a request of one frame without tags.
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = in.range(1, 24);  // slot 0 is the request's: released with it
    camera_metadata* meta = allocate_camera_metadata(4, 256);
    // The original block is freed on the next line, so slot 0 has to hold a copy of its own.
    pd->logicMeta[0] = DIZMetadata::copyMetadata(meta);
    free_camera_metadata(meta);
    // Parameters left by the previous input are dropped first; the frame count must then agree
    // with the request's.
    s.param = tmoon::Params{};
    s.param.inputNum = pd->frameNum;
    const HdrMetaSource m0 = tmoon::metaSource(pd.get(), 0);
    tmoon::ipeGammaTable(pd.get(), kSensor, s);
    tmoon::gammaCurve(m0, kSensor, s);
    tmoon::colourMatrix(m0, kSensor, s);
    if (s.proc.i32GammaLen < 0 || s.proc.i32GammaLen > tmoon::kGammaValues) std::abort();
    size_t tuned = 0;
    const float* ccm = tfusion::jsonValues<float>("SUPER_NIGHT_CCM", kSensor, &tuned);
    // The matrix pointer is either null or the stored list itself, and then only if the list has
    // the nine values of a 3 x 3 matrix. A list of 8 must leave it null.
    if (s.proc.pCCM != nullptr && (s.proc.pCCM != ccm || tuned < 9)) std::abort();
    // Equal start values let an untouched result pass, while a partial write, such as black[0]
    // alone, breaks the equality checked below.
    int32_t black[4] = {-7, -7, -7, -7};
    tfusion::staticBlackLevel(diztag::ALGO_TURBO_MOON, kSensor, in.take<int32_t>(), 256, s.obTable, black);
    for (int k = 1; k < 4; ++k)
        if (black[k] != black[0]) std::abort();
    return 0;
}
