// Parameters of the turbo-raw bokeh: debug switches at registration, the camera block and
// switches per request, the per-request values and the per-sensor refocus tuning.
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZCodecs.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/bokeh/VimvAridoParalBlur.h"
#include "bokeh/diz5/bokeh/VimvAridoParalTables.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v0/bokeh/VimvAridoRefocus.h"
#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace trb {
namespace {

using paral::CameraBlock;
constexpr int kBlockWords = paral::kCameraBlockWords;
constexpr int kBlocks = paral::kCameraBlocks;
// Seven triples of switches; the highest one effectTriple can return is 6, which reads values 18
// to 20.
constexpr int kEffectValues = 21;
using Entry = paral::JsonEntry;

Entry lookup(const std::string& key, const char* sensor = "") { return paral::jsonEntry(key, sensor); }

// Up to max ints of a key into out; the count copied.
size_t jsonInts(const char* key, int32_t* out, size_t max) {
    const Entry e = lookup(key);
    if (!e.found()) return 0;
    // Words of out beyond the copied count stay untouched, so callers preset their arrays before
    // the call.
    const size_t n = std::min(e.count, max);
    std::memcpy(out, e.data, n * sizeof(int32_t));
    return n;
}


// TRBokehParam::bokehLib may point at this object and its libPath into the buffer below, so both
// must have static lifetime. Each parse overwrites them, which also changes what an earlier
// pointer shows.
BokehLib gJsonBlurParamLib;
char gJsonBlurParamPath[128];
uint8_t gHalfPortraitConfig = 0;

// The extra-effects triple: 1..3 by operation mode (with enough values), 5 and 6 for the rear
// 1.5x and 3.7x portraits, 0 after a 3x fallback or otherwise.
int effectTriple(AlgoProcessData* r, int mode, size_t count) {
    if (isPortrait3xFallback(r->pParamsHolder)) return 0;
    if (DIZUtils::isRearBokeh_1_5X(r)) return 5;
    if (DIZUtils::isRearBokeh_3_7X(r)) return 6;
    // The minimum is the position of the triple's first value plus one: triple 1 covers values 3
    // to 5, so four values are enough. Those the entry lacks stay 0 from the caller's zeroed
    // array.
    if (mode == 32784 && count >= 4) return 1;
    if (mode == 32816 && count >= 7) return 2;
    if (mode == 32817 && count >= 10) return 3;
    return 0;
}

// Value of a neon pair: the second at night when the entry holds exactly two.
template <typename T>
T pairValue(const Entry& e, bool night) {
    // The caller must have checked found() before, as the first value is read without a look at
    // the count.
    const T* v = static_cast<const T*>(e.data);
    return e.count == 2 && night ? v[1] : v[0];
}

// Izoom wins over rear self, and the two mark the key in different places: LightSpotSaturation
// becomes diz.params.bokeh.LightSpotSaturation.izoom or
// diz.params.bokeh.rearself.LightSpotSaturation.
std::string modeKey(const TRBokehParam& p, const char* name) {
    if (p.izoomMode) return std::string("diz.params.bokeh.") + name + ".izoom";
    if (p.isRearSelf) return std::string("diz.params.bokeh.rearself.") + name;
    return std::string("diz.params.bokeh.") + name;
}

}  // namespace

int param(AlgoProcessData* r, const char* key, int def) {
    return r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>(key, def) : def;
}
bool paramBool(AlgoProcessData* r, const char* key) {
    return r->pParamsHolder != nullptr && r->pParamsHolder->get<bool>(key, false);
}

bool isDumpMode(uint32_t m) { return m == 1 || m == 2 || m == 8; }
// Any output message other than 1 means bypass, including the -1 that stays when no source
// supplied a state. The answer holds only after initBokehParameters has set the message.
bool isBypass(const TRBokehParam& p) { return p.debugMode == 5 || p.rtbOutputMsg != 1; }

// Without the parameter the frame count itself serves as the index. Only negative values are
// corrected, so a caller must check the upper end before indexing, as initTRBokehMetaData does
// with kMaxBuffers.
int32_t getMasterBaseFrame(AlgoProcessData* r) {
    const int v = param(r, "copied_base_frame_index", r->frameNum);
    return std::max(0, v);
}

uint32_t formatConvert(uint32_t hostFormat) {
    if (hostFormat == 17) return 2050;
    if (hostFormat == 35) return 2049;
    DIZ_LOGW(ALGO_BOKEH, "unknown format:%d", static_cast<int>(hostFormat));
    // An unknown format is not an error for the caller: it is logged and then handled like host
    // format 17.
    return 2050;
}

// The image only borrows the plane pointers and no pixels are copied, so the buffer must stay
// mapped for as long as the image is used.
void fillImageData(TRBImage* image, DizBufferPlanes& planes) {
    *image = TRBImage{};
    image->format = formatConvert(planes.format);
    image->width = static_cast<int32_t>(planes.width);
    image->height = static_cast<int32_t>(planes.height);
    for (int i = 0; i < 3; ++i) {
        image->planes[i] = static_cast<uint8_t*>(planes.planes[i].data);
        image->pitch[i] = static_cast<int32_t>(planes.planes[i].rowStride);
    }
    DIZ_LOGI(ALGO_BOKEH, "imgbuffer:%p, width:%d height:%d stride:%d format %d, bufferPlanes.format %d",
             static_cast<void*>(image->planes[0]), image->width, image->height, image->pitch[0],
             static_cast<int>(image->format), static_cast<int>(planes.format));
}

float getCurveValueParam(char* /*sensorName*/, image_metadata_t* meta, PortraitMode mode) {
    const int width = paral::findBiggestFaceWidthParal(meta);
    DIZ_LOGI(ALGO_BOKEH, "face_width: %d", width);
    // No sensor of its own: the face size and the portrait mode decide.
    return width < 150 && mode != kHalfPortrait ? 1.1f : 1.5f;
}

// A dump directory that cannot be created is only logged, and the switches are read all the same.
void setBokehDebugMode(TRBokeh* ctx) {
    TRBokehParam& p = ctx->param;
    const std::string dir = DIZDump::getDumpPath() + "bokehdump/";
    if (DIZDump::createDumpDirectory(dir) == -1) DIZ_LOGE(ALGO_BOKEH, "createDumpDirectory: %s failed !!", dir.c_str());
    auto prop = [](BokehProp p) {
        return turbohdr::debugProperty(bokehPropRow(p).key, static_cast<int32_t>(bokehPropRow(p).def));
    };
    auto flag = [&](BokehProp p) -> uint8_t { return prop(p) != 0 ? 1 : 0; };
    // The general dump switch takes priority and forces mode 2, one of the modes isDumpMode
    // accepts. Without it the bokeh's own property counts only while g_PropEnableFlag is set;
    // otherwise the mode is 0.
    if (DIZDump::isDumpPropEnable()) {
        p.debugMode = 2;
    } else {
        p.debugMode = g_PropEnableFlag ? static_cast<uint32_t>(prop(BokehProp::DebugCap)) : 0;
    }
    p.draw_info = flag(BokehProp::DrawInfo);
    p.draw_af = flag(BokehProp::DrawAf);
    p.draw_face = flag(BokehProp::DrawFace);
    p.dump_calib_img = flag(BokehProp::DumpCalibImg);
    p.draw_crop = flag(BokehProp::DrawCrop);
    DIZ_LOGI(ALGO_BOKEH, "debugMode: %d, draw_info: %d, draw_af: %d, draw_face: %d, dump_calib_img: %d",
             static_cast<int>(p.debugMode), p.draw_info, p.draw_af, p.draw_face, p.dump_calib_img);
}

// Picks one camera record for the request and derives the switches from it. Missing entries fall
// back to defaults, so the result is always 0. It has to run before the calibration and the sensor
// parameters, which read isTeleMaster, izoomMode, isRearSelf and portraitMode.
int initBokehParameters(TRBokeh* ctx, AlgoProcessData* r) {
    TRBokehParam& p = ctx->param;
    const int rearSelf = param(r, "rearSelfMode", 0);
    const int mode = param(r, "operation_mode", 32785);
    const int feature = param(r, "capture_feature_type", 0);
    int32_t mirror = 0;
    if (jsonInts("com.tavro.rear.self.mirror", &mirror, 1) == 0) DIZ_LOGI(ALGO_BOKEH, "get com.tavro.rear.self.mirror fail");
    CameraBlock table[kBlocks];
    // Every record starts as the default, so a short entry replaces only the front of the table:
    // one of 3 * kBlockWords numbers sets records 0 to 2 and leaves record 4 at its default.
    std::fill(table, table + kBlocks, paral::kDefaultCameraBlock);
    const char* key = rearSelf != 0 && mirror == 1 ? "com.tavro.diz.params.bokeh.rearself" : "com.tavro.diz.params.bokeh";
    const Entry block = lookup(key);
    // The block holds ten records: a longer entry is cut there.
    const size_t count = block.found() ? std::min<size_t>(block.count, kBlocks * kBlockWords) : 0;
    if (count > 0) std::memcpy(table, block.data, count * sizeof(int32_t));
    // Record 0 serves when nothing below matches. The later tests override the earlier ones, with
    // the 3x fallback last.
    int record = 0;
    p.izoomMode = 0;
    p.downscaleShift = 0;
    if (r->capMode == DIZ_CAPMODE_FRONT_BOKEH) {
        record = 1;
    } else if (mode == 32817) {
        record = 4;
    } else if (mode == 32816) {
        record = 3;
        // The izoom switches depend on the mode alone and stay set when a later test changes the
        // record: mode 32816 with a 3x fallback uses record 9 with izoomMode 1.
        p.izoomMode = 1;
        p.downscaleShift = feature == 49 || feature == 65 || feature == 66 || feature == 74 ? 1 : 0;
    } else if (mode == 32784) {
        record = 2;
    }
    if (DIZUtils::isRearBokeh_1_5X(r)) {
        record = 6;
    } else if (DIZUtils::isRearBokeh_3_7X(r)) {
        record = 7;
    }
    if (isPortrait3xFallback(r->pParamsHolder)) record = 9;
    const CameraBlock& b = table[record];
    paral::logCameraBlock(block, b, false);
    p.capMode = r->capMode;
    // Rear self turns the picture half way round, and the modulo keeps the result below 360: 270
    // becomes 90.
    p.rotation = rearSelf != 0 ? (b.rotation + 180) % 360 : b.rotation;
    std::memcpy(p.master, b.master, sizeof(p.master));
    std::memcpy(p.slave, b.slave, sizeof(p.slave));
    p.portraitMode = b.portraitMode;
    p.dualCaliType = b.dualCaliType;
    p.foregroundBlurScale = b.foregroundBlurScale;
    p.isTeleMaster = b.isTeleMaster;
    p.runTimeMemSize = b.runTimeMemSize;
    p.isAppSetBlurintensity = b.isAppSetBlurintensity;
    p.registerOperationMode = mode;
    p.isRearSelf = rearSelf != 0 ? 1 : 0;
    p.initMasterType = getBokehInitMasterType(r);
    // setMasterType writes this field of the depth record again when the calibration is set, and
    // that value may differ from the one in param.
    if (r->pRearDepthInfo != nullptr) r->pRearDepthInfo->initMasterType = p.initMasterType;
    p.zoomFocalLength = param(r, "zoom_focal_length", 0);

    gHalfPortraitConfig = paral::readHalfPortraitConfig();
    // Must follow the copy of portraitMode from the record, which would otherwise undo it.
    if (rearSelf != 0 && mode != 32784 && gHalfPortraitConfig != 0) p.portraitMode = 1;
    const Entry lpnr = lookup("com.tavro.diz.trbokeh.support.bypass.lpnr");
    p.isSupportBypassLPNR = lpnr.found() ? static_cast<const uint8_t*>(lpnr.data)[0] : 0;
    DIZ_LOGI(ALGO_BOKEH, "isSupportBypassLPNR = %d", p.isSupportBypassLPNR);

    p.extraValue = 0;
    int32_t effects[kEffectValues] = {};
    const size_t n = jsonInts("com.tavro.diz.bokeh.set.extra.effects", effects, kEffectValues);
    // Triple t starts at value 3 * t, so t = 2 reads values 6, 7 and 8. Triple 0 is the general
    // one, and without the entry all three switches are 0.
    const int t = effectTriple(r, mode, n);
    p.isBigfaceEnable = effects[3 * t];
    p.isPetsEnable = effects[3 * t + 1];
    p.isMultisemsegEnable = effects[3 * t + 2];
    DIZ_LOGD(ALGO_BOKEH, "extraValue: 0x%x, isBigfaceEnable: %d, isPetsEnable: %d, isMultisemsegEnable: %d",
             static_cast<unsigned>(p.extraValue), p.isBigfaceEnable, p.isPetsEnable, p.isMultisemsegEnable);
    const Entry crop = lookup("com.tavro.diz.sensor16m.crop12m");
    p.crop16m = crop.found() && crop.ints()[0] != 0 ? 1 : 0;

    // Mono portrait ignores the request's own message: the -1 set here sends it on to the metadata
    // lookup below.
    if (param(r, "mono_portrait", 0) != 0) {
        p.rtbOutputMsg = -1;
        DIZ_LOGI(ALGO_BOKEH, "this is mono portrait,get pBokehParam->rtbOutputMsg: %d", p.rtbOutputMsg);
    } else {
        p.rtbOutputMsg = r->rtBokehOutputMsg;
        DIZ_LOGI(ALGO_BOKEH, "get pBokehParam->rtbOutputMsg: %d", p.rtbOutputMsg);
    }
    // -1 means no state was given, so frame 0's metadata is asked. If the tag is absent too, -1
    // remains and isBypass reports a bypass.
    if (p.rtbOutputMsg == -1) {
        size_t c = 0;
        const auto* state =
            static_cast<const int32_t*>(paral::bokehGetFrameMetaParal(r, 0, "com.tavro.portrait.bokeh.state", &c));
        if (state != nullptr && c > 0) {
            p.rtbOutputMsg = state[0];
            DIZ_LOGI(ALGO_BOKEH, "get RTBOutputMSG from meta data: %d", p.rtbOutputMsg);
        }
    }
    return 0;
}

// Expects meta as filled by initTRBokehMetaData. The names, ISO and lux are copied first because
// parseSensorJsonParams at the end looks up its keys by sensor name and judges the night scene by
// the other two.
void setBokehParameters(TRBokeh* ctx, AlgoProcessData* r, paral::BokehMetaData* meta) {
    TRBokehParam& p = ctx->param;
    std::memcpy(p.sensorName, meta->sensorName, sizeof(p.sensorName));
    std::memcpy(p.chromatixName, meta->chromatixName, sizeof(p.chromatixName));
    // The last byte of each 33-byte name is forced to zero, so a name without a terminator cannot
    // run on when printed or used as a key.
    p.sensorName[32] = p.chromatixName[32] = '\0';
    p.orientation = meta->orientation;
    p.iso_value = meta->iso;
    p.aecLuxIdx = meta->lux;
    p.blurValue = param(r, "blur_value", 0);
    // Cleared for each request, since a list shorter than 24 would otherwise leave values of the
    // previous one behind it.
    std::memset(p.inputEvList, 0, sizeof(p.inputEvList));
    if (r->pParamsHolder != nullptr) r->pParamsHolder->getArray<int>("input_ev_list:", p.inputEvList, 24);
    p.blurShow = static_cast<float>(r->pParamsHolder != nullptr ? r->pParamsHolder->get<double>("blur_show", 16.0) : 16.0);
    // The index names an entry of the 24-word list; one outside it counts as none.
    const int ref = param(r, "ref_frame_index", -1);
    p.refIndexEV = ref >= 0 && ref < 24 ? p.inputEvList[ref] : 0;
    int32_t minEv = 0;
    // The search starts at 0, so the minimum is never positive: 0, -12, -24 over three frames
    // gives -24, while 6 and 12 give 0. The cap at 24 keeps a larger frame count inside the list.
    for (int i = 0; i < std::min(r->frameNum, 24); ++i) minEv = std::min(minEv, p.inputEvList[i]);
    p.minEV = minEv;
    const std::string evs = r->pParamsHolder != nullptr ? r->pParamsHolder->getValue("thdr_ev_list") : std::string();
    DIZ_LOGI(ALGO_BOKEH, "imageExtension info,refIndex: %d, refIndexEV: %d, minEV: %d ,EVlist: %s", ref, p.refIndexEV,
             p.minEV, evs.c_str());
    // The filter has to be known before the parse, because neonEnable selects which set of
    // light-spot keys is read there.
    getHolderParams(ctx, r);
    parseSensorJsonParams(ctx, &ctx->param);
}

void getHolderParams(TRBokeh* ctx, AlgoProcessData* r) {
    const std::string filter = r->pParamsHolder != nullptr ? r->pParamsHolder->getValue("filter_type") : std::string();
    // Only this exact filter name switches neon on; an absent holder or any other name clears the
    // flag left by the previous request.
    ctx->param.neonEnable = filter == "neon-2020.cube.rgb.bin" ? 1 : 0;
    if (ctx->param.neonEnable) DIZ_LOGE(ALGO_BOKEH, "Bokeh Neon Enabled");
}

void parseSensorJsonParams(TRBokeh* ctx, TRBokehParam* pp) {
    TRBokehParam& p = *pp;
    const char* s = p.sensorName;
    // Cleared first, so a sensor without entries of its own does not inherit the library id, path
    // or blur tables of the one parsed before.
    std::memset(&gJsonBlurParamLib, 0, sizeof(gJsonBlurParamLib));
    std::memset(gJsonBlurParamPath, 0, sizeof(gJsonBlurParamPath));
    if (const Entry id = lookup("diz.params.bokeh.blus.param.id", s); id.found()) gJsonBlurParamLib.id = id.ints()[0];
    if (const Entry path = lookup("diz.params.bokeh.blus.param.path", s); path.found()) {
        if (bokehLastListEntry(path.data, path.count, gJsonBlurParamPath) && gJsonBlurParamPath[0] != '\0')
            gJsonBlurParamLib.libPath = gJsonBlurParamPath;
    }
    const char* full = p.izoomMode ? "diz.params.bokeh.blus.param.fullportrait.izoom" : "diz.params.bokeh.blus.param.fullportrait";
    const char* half = p.isRearSelf ? "diz.params.bokeh.blus.param.rearself.halfportrait" : "diz.params.bokeh.blus.param.halfportrait";
    if (const Entry e = lookup(full, s); e.found())
        paral::ParseJsonParamForBlurParamParal(e.data, gJsonBlurParamLib.fullPortraitBlur, e.count);
    if (const Entry e = lookup(half, s); e.found())
        paral::ParseJsonParamForBlurParamParal(e.data, gJsonBlurParamLib.halfPortraitBlur, e.count);
    // The configured library is used only when both its id and its path were found; with one of
    // them missing, row 0 of the built-in table is taken and the blur tables parsed above have no
    // effect.
    p.bokehLib = gJsonBlurParamLib.id != 0 && gJsonBlurParamLib.libPath != nullptr ? &gJsonBlurParamLib : bokehLibRow(0);

    int threshold = 1600;
    if (const Entry t = lookup("diz.params.bokeh.night.scene.threshold", s); t.found()) {
        threshold = t.ints()[0];
        DIZ_LOGI(ALGO_BOKEH, "sensor %s : bokeh night scene threshold is %d ", s, threshold);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "sensor %s : bokeh night scene threshold use defalut !!!", s);
    }
    // The comparison is strict: with the default threshold ISO 1600 is still day and 1601 is
    // night.
    bool night = p.iso_value > threshold;
    if (const Entry lux = lookup("diz.params.bokeh.night.scene.luxthreshold", s); lux.found()) {
        // A lux threshold replaces the ISO decision instead of adding to it: ISO 3200 with lux 300
        // and a threshold of 380 counts as day.
        night = p.aecLuxIdx > static_cast<float>(lux.ints()[0]);
        DIZ_LOGD(ALGO_BOKEH, "sensor %s : bokeh night scene luxthreshold is %d", s, lux.ints()[0]);
    }

    const float lux = p.aecLuxIdx;
    int32_t strength = 64, trigger = 1, intensity = 0;
    float saturation = night ? 3.5f : 2.0f;
    // Neon has keys and defaults of its own: saturation 3.5, trigger 5 and intensity 100, while
    // the strength keeps 64. The blur value of the request plays no part in this branch.
    if (p.neonEnable) {
        const Entry sat = lookup("diz.params.bokeh.llhdr.neon.lightSpotSaturation", s);
        if (sat.found()) {
            saturation = pairValue<float>(sat, night);
        } else {
            saturation = 3.5f;
            DIZ_LOGW(ALGO_BOKEH, "sensor %s : lightSpotSaturation use defalut !!!", s);
        }
        const Entry st = lookup("diz.params.bokeh.llhdr.neon.lightSpotStrength", s);
        if (st.found()) strength = pairValue<int32_t>(st, night);
        else DIZ_LOGW(ALGO_BOKEH, "sensor %s : lightSpotStrength use defalut !!!", s);
        const Entry tr = lookup("diz.params.bokeh.llhdr.neon.trigerLightSpotBright", s);
        if (tr.found()) {
            trigger = pairValue<int32_t>(tr, night);
        } else {
            trigger = 5;
            DIZ_LOGW(ALGO_BOKEH, "sensor %s : trigerLightSpotBright use defalut !!!", s);
        }
        const Entry bi = lookup("diz.params.bokeh.llhdr.neon.blurIntensity", s);
        if (bi.found()) {
            intensity = pairValue<int32_t>(bi, night);
        } else {
            intensity = 100;
            DIZ_LOGW(ALGO_BOKEH, "sensor %s : blurIntensity use defalut !!!", s);
        }
    } else {
        // A pair given with one number serves both scenes.
        if (const Entry sat = lookup(modeKey(p, "LightSpotSaturation"), s); sat.found())
            saturation = sat.count >= 2 && night ? sat.floats()[1] : sat.floats()[0];
        const Entry st = lookup(modeKey(p, "lightspotstrength"), s);
        // The entry holds four lux thresholds followed by four strengths, which is why eight
        // numbers are needed before the table is used; a shorter one leaves the strength at 64.
        if (st.found() && st.count >= 8) {
            const float* v = st.floats();
            DIZ_LOGD(ALGO_BOKEH,
                     "getJsonMetadata LightSpotStrength: aecLuxIdx:%f, outdoorLuxIdxThld: %f, indoorLuxIdxThldStart: %f, "
                     "indoorLuxIdxThldEnd: %f, lowLightLuxIdxThld: %f, outdoorStrength: %f, indoorStartStrength: %f, "
                     "indoorEndStrength: %f, lowlightStrength: %f",
                     static_cast<double>(lux), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            bokehLightSpotFromTable(lux, v, st.count, &strength);
        } else {
            // An entry short of eight numbers counts as absent.
            DIZ_LOGI(ALGO_BOKEH, "getJsonMetadata lightspotstrength Null");
        }
        if (const Entry tr = lookup(modeKey(p, "trigerLightSpotBright"), s); tr.found())
            trigger = night || tr.count < 2 ? tr.ints()[0] : tr.ints()[1];
        // The requested blur value is weighed with the master's faces and subject distance, so
        // ctx->proc.master.meta must be filled before this runs. bokehLib must be chosen by then
        // too, as it is one of the inputs.
        paral::BlurStrengthInputs in{s, p.portraitMode, p.isAppSetBlurintensity, p.izoomMode != 0, 0,
                                     p.zoomFocalLength, &ctx->proc.master.meta,
                                     ctx->proc.master.meta.object_distance, p.bokehLib};
        intensity = paral::bokehBlurStrengthOf(in, p.blurValue);
    }
    // Applies to neon and normal requests alike and also depends on the master's faces: a 120 wide
    // biggest face gives 1.1, or 1.5 in half portrait, and from 150 on it is 1.5 in both.
    p.curve_val = getCurveValueParam(p.sensorName, &ctx->proc.master.meta, static_cast<PortraitMode>(p.portraitMode));
    p.light_spot_strength = strength;
    p.trigger_light_spot_bright = trigger;
    p.lightSpotSaturation = saturation;
    p.shrink_size = 0;
    // The shine pair repeats the trigger and the strength chosen above; all four are printed in
    // the parameter text, so a change to one pair alone shows up there as a mismatch.
    p.shine_thres = trigger;
    p.shine_level = strength;
    p.setDepthLowTh1 = 1;
    p.depthLowTh1BlurStrength = 0;
    p.setDepthLowTh2 = 4;
    p.depthLowTh2BlurStrength = 10;
    p.spotSharpenAmount = 150;
    p.spotSharpenRadius = 1;
    // Follows the same night decision that picked the saturation and the neon pairs, so scene and
    // tuning always agree.
    p.scene = night ? 3 : 1;
    p.refocus_mode = 1;
    p.blur_intensity = intensity;
}

}  // namespace trb
}  // namespace android
