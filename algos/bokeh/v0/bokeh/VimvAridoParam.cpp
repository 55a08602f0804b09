// Init parameters of a bokeh context, the debug switches and the calibration file paths.
#include <cutils/properties.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"

namespace android {

namespace {

constexpr int kBlockSize = 27;
constexpr int kBlocks = 3;
constexpr int kDefaultOperationMode = 0x8011;
constexpr int kTeleOperationMode = 0x8010;
constexpr int64_t k4G = 4294967296LL;

constexpr const char* kDeviceCalib = "/mnt/vendor/persist/camera/mwStereoParams.bin";
constexpr const char* kModuleCalib = "/mnt/vendor/persist/camera/dual_calibration/dual_cam_triple_mw_otp.bin";
constexpr const char* kFuseIdFile = "/mnt/vendor/persist/camera/fuseId.bin";
constexpr const char* kProcFuseId = "/proc/fuseid";

constexpr int32_t kBlockDefaults[kBlockSize] = {0,    2,    1,    0,    0,    8,    800,  4608, 3456,
                                                4608, 3456, 4608, 3456, 4608, 3456, 1,    1,    2592,
                                                1940, 2592, 1940, 2592, 1940, 2592, 1940, 1,    0};

// Copies a JSON integer array over the block array; the value's address and count for the log.
void overlay(const char* key, int32_t (&blocks)[kBlocks * kBlockSize], const void** value, size_t* count) {
    const void* v = nullptr;
    size_t n = 0;
    *value = nullptr;
    *count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, &n, "") != 0 || v == nullptr) return;
    *value = v;
    *count = n;
    std::memcpy(blocks, v, std::min<size_t>(n, kBlocks * kBlockSize) * sizeof(int32_t));
}

bool readFuseId(const char* path, char (&buffer)[32]) {
    std::memset(buffer, 0, sizeof(buffer));
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "unable to open %s", path);
        return false;
    }
    const size_t got = std::fread(buffer, 1, sizeof(buffer), f);
    // Printed bounded: the identity may fill all 32 bytes.
    DIZ_LOGI(ALGO_BOKEH, "read %d bytes of %s, fuseid = %.32s", static_cast<int>(got), path, buffer);
    std::fclose(f);
    return true;
}

void copyPath(char* out, const char* path) {
    char text[256] = {};
    std::snprintf(text, sizeof(text), "%s", path);
    std::memcpy(out, text, sizeof(text));
}

}  // namespace

int bokehPropInt(const char* name, int def) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get(name, value, "") <= 0) return def;
    return std::atoi(value);
}

float bokehPropFloat(const char* name, float def) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get(name, value, "") <= 0) return def;
    return static_cast<float>(std::atof(value));
}

bool bokehPropSet(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {};
    return g_PropEnableFlag && property_get(name, value, "") > 0;
}

bool bokehPropOverride(const char* name, int ignored, int32_t* field) {
    if (!bokehPropSet(name)) return false;
    const int v = bokehPropInt(name, ignored);
    if (v == ignored) return false;
    *field = v;
    return true;
}

bool bokehPropOverride(const char* name, float ignored, float* field) {
    if (!bokehPropSet(name)) return false;
    const float v = bokehPropFloat(name, ignored);
    if (v == ignored) return false;
    *field = v;
    return true;
}

int getDIZCalibdataPath(char* path) {
    const int readable = dizfs::access(kDeviceCalib, R_OK);
    const char* chosen = readable == 0 ? kDeviceCalib : kModuleCalib;
    if (path != nullptr) copyPath(path, chosen);
    DIZ_LOGI(ALGO_BOKEH, "using camera module calib data:%s", chosen);
    return readable;
}

int getCalibdataPath(char* path) {
    const char* chosen = kDeviceCalib;
    if (dizfs::access(kDeviceCalib, R_OK) != 0) {
        DIZ_LOGI(ALGO_BOKEH, "%s doesn't exist, using camera module calib data", kDeviceCalib);
        chosen = kModuleCalib;
    } else if (char recorded[32]; readFuseId(kFuseIdFile, recorded)) {
        char running[32];
        readFuseId(kProcFuseId, running);
        if (std::strncmp(recorded, running, sizeof(recorded)) != 0) chosen = kModuleCalib;
    }
    if (path != nullptr) copyPath(path, chosen);
    return 0;
}

int bokehSetupInitParameters(Vbokeh* ctx, AlgoProcessData* request) {
    if (ctx == nullptr || request == nullptr) return -1;
    int32_t blocks[kBlocks * kBlockSize];
    for (int b = 0; b < kBlocks; ++b) std::memcpy(blocks + b * kBlockSize, kBlockDefaults, sizeof(kBlockDefaults));
    const void* value = nullptr;
    size_t count = 0;
    overlay("com.tavro.diz.params.bokeh", blocks, &value, &count);
    DIZParamsHolder* params = request->pParamsHolder;
    const int64_t totalMemory = params != nullptr ? params->get<long long>("total_memory", 0) : 0;
    if (totalMemory <= k4G) {
        const void* v4 = nullptr;
        size_t n4 = 0;
        overlay("com.tavro.diz.params.bokeh.4G", blocks, &v4, &n4);
        if (v4 != nullptr) {
            value = v4;
            count = n4;
        }
    }
    const int operationMode = params != nullptr ? params->get<int>("operation_mode", kDefaultOperationMode)
                                                : kDefaultOperationMode;
    int block = 1;
    if (request->capMode == DIZ_CAPMODE_REAR_BOKEH) block = operationMode == kTeleOperationMode ? 2 : 0;
    const int32_t* b = blocks + block * kBlockSize;
    DIZ_LOGI(ALGO_BOKEH,
             "getJsonMetadata, pData: %p, count: %d, rotation: %d, portraitMode: %d, dualCaliType: %d, "
             "isTeleMaster: %d, isAppSetBlurintensity: %d, foregroundBlurScale: %d, runTimeMemSize: %d, master: "
             "{%d %d %d %d %d %d %d %d %d %d}, slave: {%d %d %d %d %d %d %d %d %d %d}",
             value, static_cast<int>(count), b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11],
             b[12], b[13], b[14], b[15], b[16], b[17], b[18], b[19], b[20], b[21], b[22], b[23], b[24], b[25], b[26]);
    BokehParam& p = ctx->param;
    p.rotation = b[0];
    p.portraitMode = b[1];
    p.dualCaliType = b[2];
    p.isTeleMaster = b[3];
    p.isAppSetBlurintensity = b[4];
    p.foregroundBlurScale = b[5];
    p.runTimeMemSize = b[6];
    std::memcpy(p.cameraImageInfo.master, b + 7, sizeof(p.cameraImageInfo.master));
    std::memcpy(p.cameraImageInfo.slave, b + 17, sizeof(p.cameraImageInfo.slave));
    p.captureMode = request->capMode;
    p.operationMode = operationMode;
    p.extraValue = 0;

    const void* effects = nullptr;
    size_t effectCount = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.bokeh.set.extra.effects", &effects, &effectCount, "") == 0 &&
        effects != nullptr && effectCount == 3) {
        const auto* e = static_cast<const int32_t*>(effects);
        p.isBigfaceEnable = e[0];
        p.isPetsEnable = e[1];
        p.isMultisemsegEnable = e[2];
    }
    DIZ_LOGI(ALGO_BOKEH, "extraValue: 0x%x, isBigfaceEnable: %d, isPetsEnable: %d, isMultisemsegEnable: %d",
             static_cast<unsigned>(p.extraValue), p.isBigfaceEnable, p.isPetsEnable, p.isMultisemsegEnable);

    const int select = bokehPropInt(BokehProp::SelectLib);
    const BokehLib* lib = bokehLibRow(select);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "lib select %d out of range 0..5", select);
        return -1;
    }
    if (lib->id != select) {
        DIZ_LOGE(ALGO_BOKEH, "lib id mismatch,id:%d, bokehLibSelect:%d", select, lib->id);
        return -1;
    }
    ctx->bokehLib = request->capMode == DIZ_CAPMODE_FRONT_BOKEH ? bokehLibRow(kBokehFrontLibRow) : lib;

    const std::string folder = DIZDump::getDumpPath() + "bokehdump/";
    if (DIZDump::createDumpDirectory(folder) == -1) {
        DIZ_LOGE(ALGO_BOKEH, "createDumpDirectory: %s failed !!", folder.c_str());
    }
    p.debugMode = DIZDump::isDumpPropEnable() ? bokehPropInt(BokehProp::DebugCap) : 0;
    p.drawInfo = bokehPropInt(BokehProp::DrawInfo) != 0;
    p.drawAf = bokehPropInt(BokehProp::DrawAf) != 0;
    p.drawFace = bokehPropInt(BokehProp::DrawFace) != 0;
    p.dumpCalibImg = bokehPropInt(BokehProp::DumpCalibImg) != 0;
    DIZ_LOGI(ALGO_BOKEH, "debugMode: %d, draw_info: %d, draw_af: %d, draw_face: %d, dump_calib_img: %d", p.debugMode,
             p.drawInfo, p.drawAf, p.drawFace, p.dumpCalibImg);
    return 0;
}

}  // namespace android
