// Parameters of the parallel bokeh: the camera table block and extra effects chosen by mode at
// registration and per request, the library row and debug switches, the per-request values.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZCodecs.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalTables.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"

namespace android {
namespace paral {

namespace {

constexpr int kBlockWords = kCameraBlockWords;
constexpr int kBlocks = kCameraBlocks;
constexpr int kEffectValues = 21;
constexpr const CameraBlock& kDefaultBlock = kDefaultCameraBlock;

// A request without a parameter holder yields def, so callers need no null check of their own.
int param(AlgoProcessData* r, const char* key, int def) {
    return r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>(key, def) : def;
}

// Up to max int32 values of a JSON key into out; the count copied.
size_t jsonInts(const char* key, int32_t* out, size_t max) {
    // Returns 0 for a missing key, a null value or an empty array alike. Entries of out beyond the
    // returned count are left untouched, so callers fill out with their defaults first.
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &value, &count, "") != 0 || value == nullptr) return 0;
    const size_t n = std::min(count, max);
    std::memcpy(out, value, n * sizeof(int32_t));
    return n;
}

// def survives when the key is missing, since v starts as def and is returned just when one value
// was copied.
int jsonFirst(const char* key, int def) {
    int32_t v = def;
    return jsonInts(key, &v, 1) == 1 ? v : def;
}

}  // namespace

void logCameraBlock(const JsonEntry& json, const CameraBlock& b, bool info) {
    const int32_t* m = b.master;
    const int32_t* v = b.slave;
    char text[640];
    // snprintf cuts the line at 639 characters plus the terminator, so adding fields may require a
    // larger buffer.
    std::snprintf(text, sizeof(text),
                  "getJsonMetadata, pData: %p, count: %lu, rotation: %d, portraitMode: %d, dualCaliType: %d, "
                  "isTeleMaster: %d, isAppSetBlurintensity: %d, foregroundBlurScale: %d, runTimeMemSize: %d, master: "
                  "{%d %d %d %d %d %d %d %d %d %d}, slave: {%d %d %d %d %d %d %d %d %d %d}",
                  json.data, static_cast<unsigned long>(json.count), b.rotation, b.portraitMode, b.dualCaliType,
                  b.isTeleMaster, b.isAppSetBlurintensity, b.foregroundBlurScale, b.runTimeMemSize, m[0], m[1], m[2],
                  m[3], m[4], m[5], m[6], m[7], m[8], m[9], v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    if (info) {
        DIZ_LOGI(ALGO_BOKEH, "%s", text);
    } else {
        DIZ_LOGD(ALGO_BOKEH, "%s", text);
    }
}

uint8_t readHalfPortraitConfig() {
    constexpr const char* kKey = "com.tavro.diz.rearself.halfportrait.configportraitmode";
    const JsonEntry e = jsonEntry(kKey);
    if (!e.found()) {
        DIZ_LOGD(ALGO_BOKEH, "get json param %s fail json count %lu", kKey, static_cast<unsigned long>(e.count));
        return 0;
    }
    // Keeps the low byte of the first value: 257 reads as 1, and 256 reads as 0, the same result
    // as a missing key.
    const uint8_t value = static_cast<uint8_t>(e.ints()[0] & 0xFF);
    DIZ_LOGD(ALGO_BOKEH, "get json param %s get value %d", kKey, value);
    return value;
}

int masterTypeVimoTvAridoParal(int type) { return masterTypeVimoTvArido(type); }

// Fills the registration part of the parameters in two passes over the same conditions: first a
// camera block, then a triple of effect switches. In both, the operation mode gives the first
// choice, the zoom checks replace it and the 3x fallback has the last word. The result is 0 on
// every path; missing keys fall back to defaults.
int initBokehParametersParal(Vbokeh* ctx, AlgoProcessData* request) {
    BokehParam& p = ctx->bokehParam;
    rearSelfMode = param(request, "rearSelfMode", 0);
    int32_t mirror = 0;
    if (jsonInts("com.tavro.rear.self.mirror", &mirror, 1) == 0) DIZ_LOGI(ALGO_BOKEH, "get com.tavro.rear.self.mirror fail");
    CameraBlock table[kBlocks];
    // Defaults go in first because the JSON array may be short: its words overwrite the table from
    // the start, cut at the table size, and the blocks it does not reach keep the default. A count
    // that ends inside a block leaves that block part JSON, part default.
    std::fill(table, table + kBlocks, kDefaultBlock);
    // The rear-self table needs both the request's rearSelfMode and the mirror value to be 1; a
    // missing mirror key leaves 0 and selects the ordinary table.
    const char* key = rearSelfMode == 1 && mirror == 1 ? "com.tavro.diz.params.bokeh.rearself" : "com.tavro.diz.params.bokeh";
    const JsonEntry json = jsonEntry(key);
    if (json.found()) std::memcpy(table, json.data, std::min<size_t>(json.count, kBlocks * kBlockWords) * sizeof(int32_t));
    const int mode = param(request, "operation_mode", 0x8011);
    int block = 0;
    p.izoomMode = 0;
    p.noBinning = 0;
    // Front capture is tested before the operation mode, so a front request in mode 0x8030 takes
    // block 1 and leaves izoomMode and noBinning at 0.
    if (request->capMode == DIZ_CAPMODE_FRONT_BOKEH) {
        block = 1;
    } else if (mode == 0x8010) {
        block = 2;
    } else if (mode == 0x8030) {
        block = 3;
        p.izoomMode = 1;
        const int sensorMode = param(request, "previewdecision_sensor_mode", -1);
        // noBinning becomes 0 when the support value is 1 and the sensor mode is 0 or 3. An absent
        // sensor mode reads as -1 and therefore gives 1.
        p.noBinning = jsonFirst("com.tavro.diz.support.bokeh2x.binning", 0) == 1 && (sensorMode == 0 || sensorMode == 3) ? 0 : 1;
    } else if (mode == 0x8032) {
        block = 5;
        p.noBinning = 1;
    } else if (mode == 0x8031) {
        block = 4;
    }
    // The zoom checks replace the block alone: mode 0x8030 at 1.5x uses block 6 but keeps the
    // izoomMode and noBinning set above.
    if (DIZUtils::isRearBokeh_1_5X(request)) {
        block = 6;
    } else if (DIZUtils::isRearBokeh_3_7X(request)) {
        block = 7;
    }
    // Must stay after the mode and zoom choices, because it overrides them all.
    if (isPortrait3xFallback(request->pParamsHolder)) block = 9;
    const CameraBlock& b = table[block];
    logCameraBlock(json, b, true);
    p.capMode = request->capMode;
    // Rear-self mode turns the image by half a circle, and the modulo keeps the sum below 360: 270
    // becomes 450, then 90.
    p.rotation = param(request, "rearSelfMode", 0) == 1 ? (b.rotation + 180) % 360 : b.rotation;
    std::memcpy(p.cameraImageInfo.master, b.master, sizeof(b.master));
    std::memcpy(p.cameraImageInfo.slave, b.slave, sizeof(b.slave));
    p.portraitMode = b.portraitMode;
    p.dualCaliType = b.dualCaliType;
    p.isTeleMaster = b.isTeleMaster;
    p.runTimeMemSize = b.runTimeMemSize;
    p.isAppSetBlurintensity = b.isAppSetBlurintensity;
    p.refocusParam.foregroundBlurScale = b.foregroundBlurScale;
    p.registerOperationMode = mode;
    p.registerFeatureType = param(request, "capture_feature_type", 0);
    p.zoomFocalLength = param(request, "zoom_focal_length", 0);
    // Has to follow the copy of b.portraitMode, which would otherwise overwrite it. Any non-zero
    // rearSelfMode qualifies here, while the rotation above asks for exactly 1.
    if (readHalfPortraitConfig() != 0 && rearSelfMode != 0 && mode != 0x8010) p.portraitMode = 1;

    p.extraValue = 0;
    // Holds seven triples, indexed triple * 3. The zero fill matters because a triple may be used
    // when the JSON covers just part of it, or none of it; the uncovered switches then read as
    // off.
    int32_t effects[kEffectValues] = {};
    const size_t n = jsonInts("com.tavro.diz.bokeh.set.extra.effects", effects, kEffectValues);
    int triple = 0;
    // Each mode asks for at least the first value of its triple. Mode 0x8031 with exactly 10
    // values picks triple 3, reading effects[9] from JSON and zeros for 10 and 11; with 9 values
    // it stays on triple 0.
    if (mode == 0x8010 && n >= 4) triple = 1;
    else if (mode == 0x8030 && n >= 7) triple = 2;
    else if (mode == 0x8031 && n >= 10) triple = 3;
    else if (mode == 0x8032 && n >= 13) triple = 4;
    // The zoom triples are chosen without a length test: 1.5x reads effects 15 to 17, which are
    // zeros if the array ends earlier.
    if (DIZUtils::isRearBokeh_1_5X(request)) triple = 5;
    else if (DIZUtils::isRearBokeh_3_7X(request)) triple = 6;
    // The fallback returns to the first triple, although its camera block is 9.
    if (isPortrait3xFallback(request->pParamsHolder)) triple = 0;
    p.isBigfaceEnable = effects[triple * 3];
    p.isPetsEnable = effects[triple * 3 + 1];
    p.isMultisemsegEnable = effects[triple * 3 + 2];
    DIZ_LOGI(ALGO_BOKEH, "extraValue: 0x%x, isBigfaceEnable: %d, isPetsEnable: %d, isMultisemsegEnable: %d",
             static_cast<unsigned>(p.extraValue), p.isBigfaceEnable, p.isPetsEnable, p.isMultisemsegEnable);
    return 0;
}

// Runs once per registration. The camera parameters come first, then the library row; without a
// row the result is -1 and the caller discards the context, so the debug switches are not read.
int bokehSetupInitParametersParal(Vbokeh* ctx, AlgoProcessData* request) {
    initBokehParametersParal(ctx, request);
    if (bokehSelectLibRowParal(ctx, request) != 0) return -1;
    const std::string folder = DIZDump::getDumpPath() + "bokehdump/";
    // A missing dump folder is logged and does not stop registration.
    if (DIZDump::createDumpDirectory(folder) == -1) DIZ_LOGE(ALGO_BOKEH, "createDumpDirectory: %s failed !!", folder.c_str());
    BokehParam& p = ctx->bokehParam;
    // An enabled dump property forces debug mode 2, whatever DebugCap holds.
    p.debugMode = DIZDump::isDumpPropEnable() ? 2 : bokehPropInt(BokehProp::DebugCap);
    p.draw_info = bokehPropInt(BokehProp::DrawInfo) != 0;
    p.draw_af = bokehPropInt(BokehProp::DrawAf) != 0;
    p.draw_face = bokehPropInt(BokehProp::DrawFace) != 0;
    p.dump_calib_img = bokehPropInt(BokehProp::DumpCalibImg) != 0;
    DIZ_LOGI(ALGO_BOKEH, "debugMode: %d, draw_info: %d, draw_af: %d, draw_face: %d, dump_calib_img: %d", p.debugMode,
             p.draw_info, p.draw_af, p.draw_face, p.dump_calib_img);
    return 0;
}

// Refreshes the per-request values in a context that outlives the request.
// configRefocusParamsParal reads several of them (sensor name, ISO, lux, HDR flags, isTouch), so
// they must be set before it runs.
void bokehSetupParametersParal(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta) {
    BokehParam& p = ctx->bokehParam;
    // The precision limits the read to 32 characters, and the size argument limits the write and
    // keeps the copy terminated.
    std::snprintf(p.sensorName, sizeof(p.sensorName), "%.32s", meta->sensorName);
    std::snprintf(p.chromatixName, sizeof(p.chromatixName), "%.32s", meta->chromatixName);
    p.iso_value = meta->iso;
    p.depthMapWidth = 900;
    p.depthMapHeight = 1200;
    DIZ_LOGI(ALGO_BOKEH, "bokehSetDepthmapSize, widthxheight: %d x %d", p.depthMapWidth, p.depthMapHeight);
    DIZ_LOGI(ALGO_BOKEH, "param: %p, pBokeh: %p", static_cast<void*>(&p), static_cast<void*>(ctx));
    p.hdrSelect = bokehPropInt(BokehProp::HdrSelect);
    p.Bbright = bokehPropInt(BokehProp::Bbright);
    p.unfaceBlur = bokehPropInt(BokehProp::UnfaceBlur);
    p.masterType = masterTypeVimoTvAridoParal(bokehPropInt(BokehProp::SetMaster));
    // The flags are cleared first because the context still holds those of the previous request.
    // The chain then sets at most one, in order of priority: with algorithms 37 and 1 both
    // enabled, mdhdrEnable is set and mdEnable stays 0.
    p.mdEnable = p.hdrEnable = p.mdhdrEnable = p.llhdrEnable = 0;
    if (isAlgoEnabled(request, static_cast<AlgoType>(37))) {
        p.mdhdrEnable = 1;
    } else if (param(request, "capture_feature_type", 0) == 26 || isAlgoEnabled(request, static_cast<AlgoType>(4))) {
        p.hdrEnable = 1;
    } else if (isAlgoEnabled(request, static_cast<AlgoType>(5))) {
        p.llhdrEnable = 1;
    } else if (isAlgoEnabled(request, static_cast<AlgoType>(1))) {
        p.mdEnable = 1;
    }
    DIZ_LOGI(ALGO_BOKEH, "mdEnable: %d, param->frameNum: %d", p.mdEnable, request->frameNum);
    p.clearedWord = 0;
    p.relightType = 0;
    p.aecLuxIdx = meta->lux;
    // Clears the EVs of the previous request, so entries the holder does not supply count as 0 in
    // the reference and minimum below.
    std::memset(p.inputEvList, 0, sizeof(p.inputEvList));
    if (request->pParamsHolder != nullptr) request->pParamsHolder->getArray<int>("input_ev_list:", p.inputEvList, 24);
    const int ref = param(request, "ref_frame_index", -1);
    // The index names an entry of the 24-word list; one outside it counts as none.
    p.cameraExtension.refIndexEV = ref >= 0 && ref < 24 ? p.inputEvList[ref] : 0;
    // Starting at 0 means minEV is never positive: 0, -12, -24, 6 give -24, while 6, 12 give 0.
    // The loop is capped at the 24 entries of the list, and a frameNum of 0 or less leaves 0.
    int minEv = 0;
    for (int i = 0; i < std::min(request->frameNum, 24); ++i) minEv = std::min(minEv, p.inputEvList[i]);
    p.cameraExtension.minEV = minEv;
    const std::string evs = request->pParamsHolder != nullptr ? request->pParamsHolder->getValue("thdr_ev_list") : "";
    DIZ_LOGI(ALGO_BOKEH, "imageExtension info,refIndex: %d, refIndexEV: %d, minEV: %d ,EVlist: %s", ref,
             p.cameraExtension.refIndexEV, minEv, evs.c_str());
    DIZ_LOGI(ALGO_BOKEH, "mdEnable: %d", p.mdEnable);
    p.blurValue = param(request, "blur_value", 0);
    p.cameraExtension.blurShow = request->pParamsHolder != nullptr
                                     ? static_cast<float>(request->pParamsHolder->get<double>("blur_show", 16.0))
                                     : 16.0f;
    DIZ_LOGI(ALGO_BOKEH, "logicMetadata: %p", static_cast<void*>(request->logicMeta[0]));
    void* af = nullptr;
    size_t afCount = 0;
    if (request->logicMeta[0] != nullptr &&
        DIZMetadata::getMetadata(request->logicMeta[0], ANDROID_CONTROL_AF_MODE, &af, &afCount) == 0 && af != nullptr) {
        // Stores the raw AF mode byte, not a yes or no. The focus rules compare it with 1, which
        // is the AUTO mode in Android's camera metadata.
        p.isTouch = *static_cast<const uint8_t*>(af);
        DIZ_LOGI(ALGO_BOKEH, "pBokehParam->isTouch is %d", p.isTouch);
    } else {
        p.isTouch = 0;
        DIZ_LOGE(ALGO_BOKEH, "pBokehParam->isTouch is NULL");
    }
    p.depthNull = jsonFirst("com.tavro.bokeh.effect.depth.null", 0) != 0;
}

}  // namespace paral
}  // namespace android
