// Dual-portrait capture bokeh: the registration's part of the parameter record (camera row by
// capture mode, operation mode and fallback; rotation, portrait mode, master type, extra
// effects, dump folder and debug mode).
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZCropUtils.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/bokeh/VimvAridoParalTables.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "glue/DIZGlueCommon.h"

namespace android {
namespace tavrv {

namespace {

constexpr int kRows = 9;
constexpr int kEffectInts = 21;
constexpr int kModeTele = 0x8010;
constexpr int kModeIzoom = 0x8030;
constexpr int kModeUltra = 0x8031;

// Shared by every context; holds the value of the last registration.
uint8_t gHalfPortraitSwitch = 0;

// Up to max ints of a global JSON key into out (the rest left as they are); the count copied.
size_t copyJsonInts(const char* key, int32_t* out, size_t max) {
    const paral::JsonEntry e = paral::jsonEntry(key);
    if (!e.found()) return 0;
    const size_t n = std::min(e.count, max);
    std::memcpy(out, e.data, n * sizeof(int32_t));
    return n;
}

int chooseRow(AlgoProcessData* data, int mode, bool fallback) {
    int row = 0;
    if (data->capMode == 3) {
        row = 1;
    } else if (mode == kModeUltra) {
        row = 4;
    } else if (mode == kModeIzoom) {
        row = 3;
    } else if (mode == kModeTele) {
        row = 2;
    }
    return fallback ? 8 : row;
}

int masterType(const BokehParam& p, int mode, bool fallback) {
    // 2 by the izoom flag, not by the mode alone: capture mode 3 in 0x8030 (row 1, no izoom) gets 1.
    if (p.isIzoomMode != 0 && p.isTeleMaster == 0) return 2;
    if (mode == kModeTele || fallback) return 0;
    if (mode == kModeUltra) return 3;
    return p.isTeleMaster == 0 ? 1 : 0;
}

// The group of three switches that applies: by mode, when the JSON holds the group.
int effectGroup(int mode, bool fallback, size_t count) {
    if ((mode == kModeTele || fallback) && count >= 4) return 1;
    if (mode == kModeIzoom && count >= 7) return 2;
    if (mode == kModeUltra && count >= 10) return 3;
    return 0;
}

void logRow(const paral::CameraBlock& b, int row) {
    const int32_t* m = b.master;
    const int32_t* s = b.slave;
    DIZ_LOGI(ALGO_BOKEH,
             "bokeh row %d, rotation: %d, portraitMode: %d, dualCaliType: %d, isTeleMaster: %d, "
             "isAppSetBlurintensity: %d, foregroundBlurScale: %d, runTimeMemSize: %d, "
             "master: {%d %d %d %d %d %d %d %d %d %d}, slave: {%d %d %d %d %d %d %d %d %d %d}",
             row, b.rotation, b.portraitMode, b.dualCaliType, b.isTeleMaster, b.isAppSetBlurintensity,
             b.foregroundBlurScale, b.runTimeMemSize, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], s[0],
             s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]);
}

void setDebugMode(BokehParam& p) {
    const std::string folder = DIZDump::getDumpPath() + "bokehdump/";
    if (DIZDump::createDumpDirectory(folder) == -1) DIZ_LOGE(ALGO_BOKEH, "createDumpDirectory: %s failed !!", folder.c_str());
    p.debugMode = DIZDump::isDumpPropEnable() ? 2 : bokehPropInt(BokehProp::DebugCap);
    DIZ_LOGI(ALGO_BOKEH, "debugMode: %d, draw_info: %d, draw_af: %d, draw_face: %d, dump_calib_img: %d", p.debugMode,
             p.drawSwitches[0], p.drawSwitches[1], p.drawSwitches[2], p.drawSwitches[3]);
}

}  // namespace

void bokehSetupInitParametersParalV2(Tavrvarido* context, AlgoProcessData* data) {
    BokehParam& p = context->param;
    const int rearSelf = glue::param<int>(data, "rearSelfMode", 0);
    const int mode = glue::param<int>(data, "operation_mode", 0x8011);
    int32_t mirror = 0;
    if (copyJsonInts("com.tavro.rear.self.mirror", &mirror, 1) == 0) DIZ_LOGI(ALGO_BOKEH, "get com.tavro.rear.self.mirror fail");

    paral::CameraBlock table[kRows];
    std::fill(std::begin(table), std::end(table), paral::kDefaultCameraBlock);
    // A longer value is cut at the table's end.
    copyJsonInts(rearSelf != 0 && mirror == 1 ? "com.tavro.diz.params.bokeh.rearself" : "com.tavro.diz.params.bokeh",
                 reinterpret_cast<int32_t*>(table), kRows * paral::kCameraBlockWords);
    const bool fallback = isPortrait6xFallback(data->pParamsHolder);
    const int row = chooseRow(data, mode, fallback);
    p.isIzoomMode = 0;
    p.izoomSensorModeFlag = 0;
    if (data->capMode != 3 && mode == kModeIzoom) {
        p.isIzoomMode = 1;
        const int binning = DIZJsonParser::getJsonValue<int>("com.tavro.diz.support.bokeh2x.binning", 0);
        const int sensorMode = glue::param<int>(data, "previewdecision_sensor_mode", -1);
        p.izoomSensorModeFlag = binning == 1 && sensorMode == 0 ? 0 : 1;
    }
    paral::CameraBlock& b = table[row];
    int ispWidth = b.master[6], ispHeight = b.master[7];
    DIZCropUtils::getImageCropWidth(data, ispWidth, ispHeight);
    b.master[6] = b.slave[6] = ispWidth;
    b.master[7] = b.slave[7] = ispHeight;
    logRow(b, row);

    p.capMode = data->capMode;
    p.rotation = rearSelf != 0 ? (b.rotation + 180) % 360 : b.rotation;
    static_assert(sizeof(CameraImageInfo) == sizeof(b.master), "ten words");
    std::memcpy(&p.masterImageInfo, b.master, sizeof(b.master));
    std::memcpy(&p.slaveImageInfo, b.slave, sizeof(b.slave));
    p.portraitMode = b.portraitMode;
    p.dualCaliType = b.dualCaliType;
    p.isTeleMaster = b.isTeleMaster;
    p.isAppSetBlurintensity = b.isAppSetBlurintensity;
    p.runTimeMemSize = b.runTimeMemSize;
    p.refocus_param.foregroundBlurScale = b.foregroundBlurScale;
    p.operationMode = mode;
    p.isRearSelf = rearSelf != 0 ? 1 : 0;
    p.initMasterType = masterType(p, mode, fallback);

    gHalfPortraitSwitch = paral::readHalfPortraitConfig();
    if (rearSelf != 0 && mode != kModeTele && gHalfPortraitSwitch != 0) p.portraitMode = 1;

    int32_t effects[kEffectInts] = {};
    const size_t n = copyJsonInts("com.tavro.diz.bokeh.set.extra.effects", effects, kEffectInts);
    const int g = effectGroup(mode, fallback, n);
    p.isBigfaceEnable = effects[3 * g];
    p.isPetsEnable = effects[3 * g + 1];
    p.isMultisemsegEnable = effects[3 * g + 2];
    DIZ_LOGI(ALGO_BOKEH, "isBigfaceEnable: %d, isPetsEnable: %d, isMultisemsegEnable: %d", p.isBigfaceEnable,
             p.isPetsEnable, p.isMultisemsegEnable);
    context->blurTable = nullptr;
    setDebugMode(p);
}

}  // namespace tavrv
}  // namespace android
